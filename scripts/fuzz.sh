#!/usr/bin/env bash
# Fuzzes the file readers under AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer:
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target (default 600); targets: bmp jpg png tif settings kml gridpattern (default all).
# Builds them with clang in build-fuzz/ (installing clang and its libFuzzer runtime when missing),
# starts each from its regression corpus (fuzz/corpus/TARGET), keeps what it learns in
# build-fuzz/corpus/TARGET and writes each finding to build-fuzz/findings/TARGET/. A finding is a crash,
# a sanitizer report, a leak, more than 2 GB of memory or more than 10 s for one input; copy it into
# fuzz/corpus/TARGET/ once it is fixed, so that the tests replay it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(bmp jpg png tif settings kml gridpattern)

scripts/install-deps.sh
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f build-fuzz/build.ninja ] || CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
  -DKORVATH_BUILD_TESTS=OFF -DKORVATH_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/korvath_fuzz_}"

summary=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  findings="build-fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="build-fuzz/findings/$target.log"
  echo "== $target: $seconds s"
  status=0
  build-fuzz/fuzz/korvath_fuzz_"$target" "$corpus" "fuzz/corpus/$target" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$findings" -type f | wc -l)
  summary+=("$target: $runs inputs in $seconds s, corpus $(find "$corpus" -type f | wc -l) files, findings $found (exit $status)")
  tail -3 "$log"
done
printf '%s\n' "${summary[@]}"
