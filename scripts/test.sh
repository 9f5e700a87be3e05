#!/usr/bin/env bash
# Sets up, builds and runs every test headless: the whole suite under Xvfb,
# then the non-GUI tests again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
build=${RAVELTO_BUILD_DIR:-build/test}
asan=${RAVELTO_ASAN_BUILD_DIR:-build/asan}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ "${RAVELTO_SKIP_SANITIZERS:-}" = "" ]; then
  cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DRAVELTO_SANITIZE=ON -DRAVELTO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$asan" -j "$jobs" --target ravelto_sanitized_tests
  ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L base
fi
