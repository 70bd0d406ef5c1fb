#!/usr/bin/env bash
# Writes a sample map matrix to try Korvath on without maps of one's own: 3 rows x 4 columns of
# 640 x 480 JPEG "captures" (a0.jpg .. c3.jpg) that overlap by about 100 pixels with small random
# offsets, cut from an invented map drawn here with ImageMagick (relief from a seeded fractal,
# contours, a graticule, roads, a river, towns with made-up names): no outside data, nothing licensed.
#   scripts/sample.sh [FOLDER]      (default: sample/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-sample}
tiles=build/bench/korvath_make_tiles
if [ ! -x "$tiles" ]; then
    [ -f build/build.ninja ] || scripts/build.sh
    cmake --build build --target korvath_make_tiles >/dev/null
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Relief: a seeded plasma fractal, smoothed, coloured by height from deep sea to snow, with contours.
convert -size 1200x700 -seed 11 plasma:fractal -blur 0x6 -colorspace gray -auto-level -resize '2400x1400!' "$work/height.png"
convert xc:'#3f7fc0' xc:'#5b9bd8' xc:'#86bfe8' xc:'#e8dca0' xc:'#b9d98f' xc:'#93c46e' xc:'#6fa553' \
        xc:'#a99b6a' xc:'#8c7658' xc:'#eeeeee' +append -filter point -resize '256x1!' "$work/colours.png"
convert "$work/height.png" "$work/colours.png" -clut "$work/relief.png"
convert "$work/height.png" -posterize 10 -morphology edge diamond:1 -threshold 5% -negate "$work/contours.png"
convert "$work/relief.png" "$work/contours.png" -compose multiply -composite "$work/base.png"

grid=""
for x in $(seq 150 150 2399); do grid="$grid line $x,0 $x,1399"; done
for y in $(seq 150 150 1399); do grid="$grid line 0,$y 2399,$y"; done
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null || true)
[ -n "$font" ] || font=DejaVu-Sans-Bold
convert "$work/base.png" \
    -fill none -stroke '#5a6e8c' -strokewidth 1 -draw "$grid" \
    -stroke '#c8462c' -strokewidth 4 \
    -draw "polyline 0,620 260,580 520,640 800,560 1060,600 1320,520 1640,560 1900,470 2399,430" \
    -draw "polyline 600,0 640,260 700,500 760,640 820,900 900,1140 980,1399" \
    -stroke '#f2c14e' -strokewidth 3 \
    -draw "polyline 1320,520 1380,760 1500,980 1720,1180 2000,1300 2399,1260" \
    -draw "polyline 260,580 300,820 240,1080 180,1399" \
    -stroke '#2f6fb0' -strokewidth 3 -draw "polyline 1900,0 1860,180 1960,330 1900,470 1760,700 1800,900 1620,1150 1600,1399" \
    -stroke '#222' -strokewidth 2 -fill '#222' \
    -draw "rectangle 516,630 530,644 rectangle 1316,512 1330,526 rectangle 1896,462 1910,476 rectangle 756,632 770,646" \
    -draw "rectangle 296,812 310,826 rectangle 1496,972 1510,986 rectangle 2196,180 2210,194 rectangle 1060,1180 1074,1194" \
    -draw "rectangle 140,300 154,314 rectangle 1700,260 1714,274" \
    -stroke none -font "$font" -pointsize 22 -fill '#1d1d1d' \
    -annotate +538+628 Varnholm -annotate +1338+510 Eskerby -annotate +1918+460 Ormsund -annotate +778+630 Lindqvar \
    -annotate +318+810 Tessel -annotate +1518+970 Brakmoor -annotate +2218+178 Helvik -annotate +1082+1178 Saltra \
    -annotate +162+298 Kaldbu -annotate +1722+258 Ferrowick \
    -pointsize 30 -fill '#1f4f86' -annotate +820+1020 'Grey Bay' -annotate +1180+260 'Mirrow Lakes' \
    "$work/map.png"

"$tiles" "$out" 3 4 640 480 100 90 --picture "$work/map.png" --at 20 20 --seed 7 >/dev/null
rm -f "$out/offsets.txt" "$out/joins.txt"
cat > "$out/README.txt" <<'TEXT'
A sample map matrix for Korvath: 3 rows x 4 columns, a0.jpg (top left) to c3.jpg (bottom right),
neighbours overlapping by about 100 pixels. The picture is generated; use it as you like.

In the window: "Map_matrix [F3]", Rows 3, Columns 4, "Load all maps", sequence "rows",
order "A1", choose a0.jpg, then "Execute [F9]".

On the command line:
    korvath-stitch a0.jpg --rows 3 --cols 4 --order a1 -o joined.jpg
TEXT
echo "sample matrix written to $out/ (3 x 4 maps, a0.jpg .. c3.jpg)"
