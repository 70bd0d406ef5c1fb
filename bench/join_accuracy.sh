#!/usr/bin/env bash
# How often korvath-stitch joins real maps at the true place. Renders cartographic maps with GMT
# (coastlines, lakes, rivers, borders, plain land, water and country fills, graticules, labels), cuts
# each into a matrix of overlapping JPEG tiles with known places (korvath_make_tiles), joins every
# matrix with korvath-stitch twice -- the search band on detail, the noise-tolerant comparison and the
# ambiguity check on (the defaults), then all three off -- and counts the joins that land exactly, one
# pixel off, or wrong, and those reported ambiguous; the same once more for the joins whose overlap
# holds any detail at all (joins.txt of korvath_make_tiles: an overlap of plain fill, or one crossed
# only by a straight line, matches itself shifted, and no search can place it).
#   bench/join_accuracy.sh [BUILD_DIR] [WORK_DIR]
# Needs gmt, gmt-gshhg-high, gmt-dcw and ghostscript (apt-get). Rendered maps are kept in
# WORK_DIR/maps (default /tmp/korvath-join-accuracy), so a second run only cuts and joins.
set -euo pipefail

build_dir=${1:-build-rel}
work=${2:-/tmp/korvath-join-accuracy}
make_tiles="$build_dir/bench/korvath_make_tiles"
stitch="$build_dir/src/cli/korvath-stitch"
for tool in "$make_tiles" "$stitch"; do
    [[ -x "$tool" ]] || { echo "missing $tool: build it first" >&2; exit 2; }
done
command -v gmt >/dev/null || { echo "gmt not found: apt-get install gmt gmt-gshhg-high gmt-dcw ghostscript" >&2; exit 2; }
mkdir -p "$work/maps" "$work/tiles" "$work/runs"

# Labels: invented place names at fixed pseudo-random places inside the region.
labels() { # west east south north count seed
    awk -v w="$1" -v e="$2" -v s="$3" -v n="$4" -v count="$5" -v seed="$6" 'BEGIN {
        srand(seed); split("ka lo ven mar sund by holm tor ast rid na ke vik lin dal ber", part, " ")
        for (i = 0; i < count; i++) {
            name = ""; k = 2 + int(rand() * 2)
            for (j = 0; j < k; j++) name = name part[1 + int(rand() * 16)]
            size = 7 + int(rand() * 6)
            printf "%.4f %.4f %dp,Helvetica,black %s\n", w + rand() * (e - w), s + rand() * (n - s), size, toupper(substr(name, 1, 1)) substr(name, 2)
        }
    }'
}

# One map, 2520 x 1417 pixels of plate carree at 100 dpi (64 x 36 cm), about as much again as the
# tiles need so that the frame stays outside them.
#   render NAME REGION LAND WATER COAST_PEN GRATICULE LABELS [COUNTRY_FILLS]
render() {
    local name=$1 region=$2 land=$3 water=$4 pen=$5 grid=$6 count=$7 countries=${8:-}
    local png="$work/maps/$name.png"
    [[ -s "$png" ]] && return 0
    IFS=/ read -r w e s n <<< "$region"
    (
        cd "$work/maps"
        # Modern mode finds its session by the parent process; the pipe into gmt text has another.
        export GMT_SESSION_NAME="korvath$$$name"
        gmt begin "$name" png E100 >/dev/null
        gmt set MAP_FRAME_TYPE plain FONT_ANNOT_PRIMARY 9p
        local frame=(-B0)
        [[ "$grid" != 0 ]] && frame=(-Bg"$grid")
        gmt coast -R"$region" -JX64c/36c -Dh -A2 -G"$land" -S"$water" -W"$pen" -Ir/0.35p,royalblue -N1/0.9p,darkred,- "${frame[@]}"
        if [[ -n "$countries" ]]; then
            local fill
            for fill in ${countries//,/ }; do gmt coast -E"$fill"; done
            gmt coast -Dh -A2 -S"$water" -W"$pen" -Ir/0.35p,royalblue -N1/0.9p,darkred
        fi
        labels "$w" "$e" "$s" "$n" "$count" "${#name}$count" | gmt text -F+f+jCM
        gmt end
    ) >/dev/null 2>"$work/maps/$name.log" || { cat "$work/maps/$name.log" >&2; exit 1; }
}

# NAME REGION LAND WATER COAST_PEN GRATICULE LABELS COUNTRY_FILLS
maps=(
    "finland 24/30/61/64 wheat lightsteelblue 0.3p,navy 1 30"
    "finland_plain 26/29.5/62/64.2 245/240/225 200/220/240 0.25p,90/110/160 0 8"
    "fjords 4.5/8/59.5/62 darkseagreen1 skyblue1 0.4p,steelblue4 0.5 20"
    "fjords_bw 5/7.5/60.5/62 white 230 0.5p,black 0 10"
    "great_lakes -88/-78/41/47 beige lightblue 0.3p,blue 2 25"
    "lake_superior -92/-84/46/49.5 240/236/220 170/200/230 0.3p,60/90/160 0 6"
    "aegean 22/28/35.5/40.5 khaki1 powderblue 0.35p,darkblue 1 30"
    "aegean_grid 23/27/36.5/39.5 255/250/235 150/190/225 0.3p,black 0.5 12"
    "scotland -7.5/-4.5/55.5/58.5 palegreen3 lightcyan 0.3p,darkgreen 0.5 35"
    "hebrides -7.8/-5.8/56.7/58 240/235/210 190/215/235 0.3p,70/80/120 0 5"
    "canada_shield -79/-75/45.5/48.5 lightgoldenrod1 lightskyblue 0.3p,navy 1 20"
    "quebec_lakes -76/-72/47/49 250/245/230 180/205/235 0.25p,50/70/140 0 4"
    "denmark 8/12.8/54.6/57.8 lightyellow lightsteelblue1 0.4p,black 1 30"
    "baltic 20/28/54/60 235/230/210 175/205/230 0.3p,60/60/120 2 25 LV+glightpink,EE+gpalegreen,LT+glightgoldenrod1,PL+gbisque,FI+gwheat,RU+g230/230/230,BY+glavender"
    "central_europe 6/20/45/51 white lightblue 0.3p,blue 0 20 DE+gkhaki1,AT+gpink,CZ+gpalegreen,CH+glightsalmon,PL+glightgoldenrod1,FR+glightcyan,IT+gthistle,SI+gwheat,HU+glightyellow,SK+gbisque"
    "alps 6/11/45.5/47.8 245/245/240 140/190/230 0.3p,40/80/160 0 12 CH+g250/230/220,IT+g230/245/225,FR+g240/240/250,AT+g250/240/200,DE+g235/235/235"
    "adriatic 13/19/41/46 lemonchiffon aliceblue 0.3p,steelblue 1 25 HR+gpeachpuff,IT+gmistyrose,BA+gpalegreen,SI+glightyellow,ME+gthistle"
    "patagonia -76/-71/-50/-46 whitesmoke lightblue2 0.4p,darkslategray 1 20"
    "chile_south -75/-72/-48.5/-46.5 250/250/245 160/200/225 0.3p,40/60/90 0 5"
    "new_england -72/-68/41/45 cornsilk paleturquoise 0.3p,darkblue 0.5 30"
    "ireland -10.5/-5.5/51.3/55.5 darkolivegreen2 azure2 0.35p,black 1 25"
    "ireland_west -10.4/-8.4/52.8/54.4 242/240/228 185/210/235 0.3p,40/40/100 0 6"
    "greece_west 19.5/24/37/40.5 navajowhite lightsteelblue 0.3p,navy 0 15 GR+gnavajowhite,AL+gpalegreen,MK+glightpink"
    "sweden_lakes 12/17/57/60 250/245/215 180/210/240 0.25p,50/80/150 1 20"
    "japan_inland 131/136/33/35.5 honeydew lightblue 0.3p,blue 0.5 30"
    "vancouver -126.5/-122/48/51 lavenderblush lightsteelblue2 0.35p,darkblue 1 25"
)
# NAME MAP ROWS COLS OVERLAP ALONG QUALITY: 640 x 480 tiles whose overlap varies by -ALONG..ALONG
# around OVERLAP from join to join, offsets across each join -10..10. The overlap settings are set
# to OVERLAP.
matrices=(
    "m01 finland 3 4 100 10 85"        "m02 finland_plain 3 4 100 10 75"
    "m03 fjords 3 4 100 10 90"         "m04 fjords_bw 3 4 100 10 70"
    "m05 great_lakes 3 4 100 10 80"    "m06 lake_superior 3 4 100 10 95"
    "m07 aegean 3 4 100 10 72"         "m08 aegean_grid 3 4 100 10 88"
    "m09 scotland 3 4 100 10 78"       "m10 hebrides 3 4 100 10 92"
    "m11 canada_shield 3 4 100 10 70"  "m12 quebec_lakes 3 4 100 10 83"
    "m13 denmark 3 4 100 10 95"        "m14 baltic 3 4 100 10 76"
    "m15 central_europe 3 4 100 10 86" "m16 alps 3 4 100 10 71"
    "m17 adriatic 3 4 100 10 90"       "m18 patagonia 3 4 100 10 74"
    "m19 chile_south 3 4 100 10 81"    "m20 new_england 3 4 100 10 93"
    "m21 ireland 4 5 235 10 80"        "m22 ireland_west 4 5 262 10 90"
    "m23 greece_west 4 5 248 10 73"    "m24 sweden_lakes 4 5 270 10 87"
    "m25 japan_inland 4 5 230 10 94"   "m26 vancouver 4 5 255 10 77"
)

echo "rendering ${#maps[@]} maps with GMT into $work/maps ..." >&2
for entry in "${maps[@]}"; do
    # shellcheck disable=SC2086
    render $entry
done

# Joins of one run: source cell, found offset to its target minus the true one, whether the run
# reported the join ambiguous, and how much detail the true overlap holds (joins.txt).
#   score OFFSETS JOINS POSITIONS_JSON STDERR -> lines "row col dx dy ambiguous changed"
score() {
    awk -v err="$4" '
        FILENAME == ARGV[1] { tx[$1, $2] = $3; ty[$1, $2] = $4; next }
        FILENAME == ARGV[2] { changed[$1, $2] = $3; next }
        /"row":/ {
            match($0, /"row": [0-9]+/); r = substr($0, RSTART + 7, RLENGTH - 7) + 0
            match($0, /"col": [0-9]+/); c = substr($0, RSTART + 7, RLENGTH - 7) + 0
            match($0, /"name": "[^"]*"/); name[r, c] = substr($0, RSTART + 9, RLENGTH - 10)
            match($0, /"x": -?[0-9]+/); x[r, c] = substr($0, RSTART + 5, RLENGTH - 5) + 0
            match($0, /"y": -?[0-9]+/); y[r, c] = substr($0, RSTART + 5, RLENGTH - 5) + 0
            if (r > rows) rows = r; if (c > cols) cols = c
        }
        END {
            while ((getline line < err) > 0)
                if (line ~ /ambiguous join accepted: /) { sub(/.*ambiguous join accepted: /, "", line); split(line, w, " "); amb[w[1]] = 1 }
            for (r = 1; r <= rows; r++) for (c = 1; c <= cols; c++) {
                if (r == 1 && c == 1) continue
                tr = r == 1 ? 1 : r - 1; tc = r == 1 ? c - 1 : c
                dx = (x[r, c] - x[tr, tc]) - (tx[r, c] - tx[tr, tc])
                dy = (y[r, c] - y[tr, tc]) - (ty[r, c] - ty[tr, tc])
                print r, c, dx, dy, (name[r, c] in amb) ? 1 : 0, changed[r, c]
            }
        }' "$1" "$2" "$3"
}

run() { # MODE TILES ROWS COLS OVERLAP -> joins appended to $work/runs/MODE.joins
    local mode=$1 tiles=$2 rows=$3 cols=$4 overlap=$5 out="$work/runs/$1-$(basename "$2")"
    local -a keys=()
    [[ $mode == off ]] && keys=(--set stitch.bandOnDetail=0 --set stitch.noiseTolerant=0 --set stitch.checkAmbiguity=0)
    if ! "$stitch" "$tiles/a0.jpg" --rows "$rows" --cols "$cols" --order a1 --accept-ambiguous --quiet \
        --set stitch.horizontalOverlap="$overlap" --set stitch.verticalOverlap="$overlap" "${keys[@]}" \
        -o "$out.png" --positions "$out.json" 2> "$out.err"; then
        # A join that cannot be decided stops the run: it and every later join count as failed.
        echo "$(basename "$tiles") ($mode): $(grep -m1 'korvath-stitch:' "$out.err")" >&2
        echo "failed $(( rows * cols - 1 ))" >> "$work/runs/$mode.failed"
        return 0
    fi
    score "$tiles/offsets.txt" "$tiles/joins.txt" "$out.json" "$out.err" >> "$work/runs/$mode.joins"
}

rm -f "$work"/runs/*
joins=0
echo "cutting and joining ${#matrices[@]} matrices ..." >&2
for entry in "${matrices[@]}"; do
    read -r name map rows cols overlap along quality <<< "$entry"
    tiles="$work/tiles/$name"
    rm -rf "$tiles"
    "$make_tiles" "$tiles" "$rows" "$cols" 640 480 "$overlap" "$quality" --picture "$work/maps/$map.png" \
        --at 60 60 --along "$along" --across 10 --seed "${name#m}" >/dev/null
    joins=$(( joins + rows * cols - 1 ))
    for mode in on off; do run "$mode" "$tiles" "$rows" "$cols" "$overlap"; done
done

report() { # MODE TITLE
    local file="$work/runs/$1.joins" failed=0
    [[ -f "$work/runs/$1.failed" ]] && failed=$(awk '{ n += $2 } END { print n + 0 }' "$work/runs/$1.failed")
    touch "$file"
    awk -v title="$2" -v failed="$failed" '
        { ax = $3 < 0 ? -$3 : $3; ay = $4 < 0 ? -$4 : $4; d = ax > ay ? ax : ay
          if (d == 0) exact++; else if (d == 1) one++; else { wrong++; if (!$5) silent++ }
          if ($5) amb++; n++
          # Joins whose overlap holds detail: it changes under every shift of 3..25 pixels.
          if ($6 > 0) { dn++; if (d == 0) dexact++; if (d > 1 && !$5) dsilent++ }
          else { pn++; if ($5) pamb++ } }
        END { total = n + failed
              printf "%-34s %5d joins: exact %d (%.1f %%), off by one %d, wrong %d (silent %d), reported ambiguous %d, not decided %d\n",
                  title, total, exact, total ? 100 * exact / total : 0, one, wrong, silent, amb, failed
              printf "%-34s %5d with detail in the overlap: exact %d (%.1f %%), wrong silently %d; %d without: reported ambiguous %d\n",
                  "", dn, dexact, dn ? 100 * dexact / dn : 0, dsilent, pn, pamb }' "$file"
}
echo "$joins joins in ${#matrices[@]} matrices of 640 x 480 JPEG tiles (quality 70..95)"
report on "new behaviours on (defaults):"
report off "new behaviours off:"
