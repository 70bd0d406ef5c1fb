#!/usr/bin/env bash
# korvath-stitch end to end on a generated matrix of overlapping JPEG tiles, against libvips composing
# the same tiles at their known offsets and saving the same JPEG (what a stitcher that already knew
# every position would have to do). Prints korvath-stitch's own time split, both wall times, their
# ratio and the peak memory of each, beside the result's raw size.
#   bench/stitch_vs_vips.sh [BUILD_DIR] [ROWS] [COLS]
# Needs libvips-tools (vips) and GNU time (/usr/bin/time).
set -euo pipefail

build_dir=${1:-build-rel}
rows=${2:-10}
cols=${3:-10}
for tool in "$build_dir/bench/korvath_make_tiles" "$build_dir/src/cli/korvath-stitch"; do
    [[ -x "$tool" ]] || { echo "missing $tool: build it first" >&2; exit 2; }
done
command -v vips >/dev/null || { echo "vips not found: install libvips-tools" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time not found: install time" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir/bench/korvath_make_tiles" "$work/tiles" "$rows" "$cols" 1200 900 100 90

# korvath-stitch: 24-bit maps and result, JPEG quality 90.
/usr/bin/time -f "%e %M" -o "$work/korvath.time" \
    "$build_dir/src/cli/korvath-stitch" "$work/tiles/a0.jpg" --rows "$rows" --cols "$cols" --order a1 \
    --set stitch.singleMaps8bit=0 --pixel-format 24 --quality 90 -o "$work/korvath.jpg" --positions "$work/positions.json" \
    2> "$work/korvath.err" || { cat "$work/korvath.err" >&2; exit 1; }
grep -E '^(result|time)' "$work/korvath.err"
read -r korvath_s korvath_kb < "$work/korvath.time"

# The true places relative to tile (1,1), and the canvas they span.
read -r x0 y0 < <(awk 'NR == 1 { print $3, $4 }' "$work/tiles/offsets.txt")
read -r width height < <(awk -v x0="$x0" -v y0="$y0" '{ r = $3 - x0 + 1200; b = $4 - y0 + 900;
    if (r > w) w = r; if (b > h) h = b } END { print w, h }' "$work/tiles/offsets.txt")
# Column by column, as korvath composes (the later tile covers the earlier one).
sorted=$(sort -k2,2n -k1,1n "$work/tiles/offsets.txt")
images="$work/white.v"
modes=""
xs=""
ys=""
while read -r r c x y; do
    name=$(printf '%s%s' "$(printf "\\x$(printf %x $((96 + r)))")" "$(printf '%x' $((c - 1)))")
    images+=" $work/tiles/$name.jpg"
    modes+="2 "
    xs+="$((x - x0)) "
    ys+="$((y - y0)) "
done <<< "$sorted"

cat > "$work/vips.sh" <<VIPS
set -e
vips black "$work/black.v" $width $height --bands 3
vips linear "$work/black.v" "$work/white.v" 1 255 --uchar
vips composite "$images" "$work/vips.jpg[Q=90]" "$modes" --x "$xs" --y "$ys"
VIPS
/usr/bin/time -f "%e %M" -o "$work/vips.time" bash "$work/vips.sh"
read -r vips_s vips_kb < "$work/vips.time"

raw_mb=$(( width * height * 3 / 1048576 ))
echo "result ${width} x ${height}: raw ${raw_mb} MB"
echo "korvath-stitch: ${korvath_s} s wall, peak $(( korvath_kb / 1024 )) MB (goal under $(( raw_mb * 12 / 10 + 150 )) MB)"
echo "vips composite: ${vips_s} s wall, peak $(( vips_kb / 1024 )) MB"
awk -v k="$korvath_s" -v v="$vips_s" 'BEGIN { printf "ratio korvath / vips: %.2f (goal <= 1.00)\n", k / v }'
