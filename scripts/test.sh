#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (GUI tests on Qt's offscreen platform).
#   scripts/test.sh                      every test, in build/
#   scripts/test.sh --sanitize           every test under AddressSanitizer and UndefinedBehaviorSanitizer,
#                                        in build-asan/
#   scripts/test.sh --sanitize engine    the engine's tests and the fuzz corpus only, under both
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" != --sanitize ]; then
  scripts/build.sh
  ctest --test-dir build --output-on-failure -j"$(nproc)"
  exit
fi
# Every finding ends its test with the report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ "${2:-}" = engine ]; then
  targets=(bmp jpg png tif settings kml gridpattern)
  BUILD_TYPE=Asan scripts/build.sh --target korvath_engine_tests "${targets[@]/#/korvath_fuzz_}"
  # Straight from the programs: without the form tests built, CTest could not list its tests.
  for target in "${targets[@]}"; do
    build-asan/fuzz/korvath_fuzz_"$target" "fuzz/corpus/$target" 2>&1 | tail -1
  done
  build-asan/tests/korvath_engine_tests --gtest_brief=1
else
  BUILD_TYPE=Asan scripts/build.sh
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
fi
