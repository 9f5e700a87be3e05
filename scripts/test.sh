#!/usr/bin/env bash
# Sets up, builds and runs every test headless: the whole suite under Xvfb,
# then the non-GUI tests again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors in both builds. JOBS sets
# how many jobs build and test at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=${JOBS:-$(nproc)}
build=${RAVELTO_BUILD_DIR:-build/test}
asan=${RAVELTO_ASAN_BUILD_DIR:-build/asan}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELTO_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ "${RAVELTO_SKIP_SANITIZERS:-}" = "" ]; then
  cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DRAVELTO_SANITIZE=ON -DRAVELTO_BUILD_BENCH=OFF -DRAVELTO_WERROR=ON >/dev/null
  cmake --build "$asan" -j "$jobs" --target ravelto_sanitized_tests
  ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L base
fi
