#!/usr/bin/env bash
# Builds the layout parser's fuzz target with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer and runs it on one core.
# Usage: tests/layout/fuzz/run-fuzz.sh [SECONDS]   (default 600)
# Findings go to the build folder; the committed seeds are only read.
set -euo pipefail
cd "$(dirname "$0")/../../.."

seconds=${1:-600}
build=${RAVELTO_FUZZ_BUILD_DIR:-build/layout-fuzz}
here=tests/layout/fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DRAVELTO_SANITIZE=ON -DRAVELTO_LAYOUT_FUZZ=ON -DRAVELTO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target layout_parse_fuzz

# With -jobs the fuzzer writes fuzz-0.log into the working folder, so it
# runs from the build folder.
root=$(pwd)
mkdir -p "$build/corpus" "$build/findings"
cd "$build"
status=0
./tests/layout/fuzz/layout_parse_fuzz corpus "$root/$here/corpus" \
  -dict="$root/$here/layout.dict" -max_total_time="$seconds" -jobs=1 -workers=1 \
  -artifact_prefix=findings/ -print_final_stats=1 || status=$?
cat fuzz-0.log
exit $status
