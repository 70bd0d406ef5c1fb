#!/usr/bin/env bash
# Times the program's JPEG decoder against libjpeg-turbo's own djpeg on the same generated file
# (a 4096 x 4096 map-like picture, quality 85) and prints both and their ratio; the goal is a ratio
# of at most 1.3. Both are timed as whole processes, so start-up counts on both sides.
#   bench/jpeg_vs_djpeg.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build_dir=${1:-build}
runs=${2:-10}
tool="$build_dir/bench/korvath_jpeg_decode"
[[ -x "$tool" ]] || { echo "missing $tool: build the target korvath_jpeg_decode first" >&2; exit 2; }
command -v djpeg >/dev/null || { echo "djpeg not found: install libjpeg-turbo-progs" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/map.jpg"
"$tool" --write "$file" 4096 4096
echo "file: $file ($(stat -c %s "$file") bytes, 4096 x 4096)"

# djpeg writes its output; /dev/null keeps the disk out of the measurement.
ours=("$tool" "$file")
theirs=(djpeg -outfile /dev/null "$file")

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
        -n djpeg "${theirs[*]}" -n korvath "${ours[*]}"
    read -r djpeg_ms our_ms < <(python3 -c '
import json, sys
r = {x["command"]: x["mean"] * 1000 for x in json.load(open(sys.argv[1]))["results"]}
print("%.1f %.1f" % (r["djpeg"], r["korvath"]))' "$work/times.json")
else
    time_ms() { # best of $runs, in milliseconds
        local best=
        for ((i = 0; i < runs; i++)); do
            local start end
            start=$(date +%s%N)
            "$@" >/dev/null
            end=$(date +%s%N)
            local ms=$(((end - start) / 1000000))
            [[ -z "$best" || $ms -lt $best ]] && best=$ms
        done
        echo "$best"
    }
    djpeg_ms=$(time_ms "${theirs[@]}")
    our_ms=$(time_ms "${ours[@]}")
fi
awk -v a="$our_ms" -v b="$djpeg_ms" 'BEGIN {
    printf "djpeg: %.1f ms, korvath: %.1f ms, ratio korvath/djpeg: %.2f (goal <= 1.30)\n", b, a, a / b }'
