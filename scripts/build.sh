#!/usr/bin/env bash
# Configures (once) and builds Korvath, its tests and benchmarks. BUILD_TYPE chooses the build:
# Release (the default) or Debug in build/; Asan (AddressSanitizer and UndefinedBehaviorSanitizer, no
# benchmarks) in build-asan/. Arguments go to the build tool (a target: --target korvath_engine_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
type="${BUILD_TYPE:-Release}"
folder=build
options=()
if [ "$type" = Asan ]; then
  folder=build-asan
  options=(-DKORVATH_BUILD_BENCH=OFF)
fi
command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f "$folder/build.ninja" ] || cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}"
cmake --build "$folder" -j"$(nproc)" "$@"
