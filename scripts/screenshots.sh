#!/usr/bin/env bash
# Takes the README's screenshots on Qt's offscreen platform (no display needed): the sample matrix
# of scripts/sample.sh joined with korvath-stitch, the main window, the map matrix with the sample
# loaded, the result in the map viewer and its save dialog. Writes docs/screenshots/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || scripts/build.sh
cmake --build build --target korvath_screenshots korvath-stitch korvath_make_tiles >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/sample.sh "$work/sample" >/dev/null
build/src/cli/korvath-stitch "$work/sample/a0.jpg" --rows 3 --cols 4 --order a1 --pixel-format 24 \
    -o "$work/joined.jpg" --calibration map --corners 47.5,11.0,47.4,11.2 --quiet
mkdir -p docs/screenshots "$work/run"
chmod 700 "$work/run"
printf '[application]\nlanguage=0\n' > "$work/korvath.ini"
QT_QPA_PLATFORM=offscreen KORVATH_INI="$work/korvath.ini" XDG_RUNTIME_DIR="$work/run" \
    build/tools/korvath_screenshots "$work/sample" "$work/joined.jpg" docs/screenshots 2> >(grep -v propagateSizeHints >&2) \
    || exit 1
