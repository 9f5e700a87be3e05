#!/usr/bin/env bash
# Builds one fuzz target with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the libraries it reaches instrumented for
# coverage, and runs it on one core.
# Usage: scripts/fuzz.sh layout|skin|answer [SECONDS]   (default 600)
#   layout  the layout description parser
#   skin    the skin package reader (a zip holding skin.xml and images)
#   answer  the update service's answer reader
# Findings and the grown corpus go to the build folder; the committed seeds
# are only read. The run's statistics (runs, peak memory) end the output.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  layout) target=layout_parse_fuzz; here=tests/layout/fuzz ;;
  skin) target=skin_package_fuzz; here=tests/skin/fuzz ;;
  answer) target=service_answer_fuzz; here=tests/update/fuzz ;;
  *) echo "usage: $0 layout|skin|answer [SECONDS]" >&2; exit 2 ;;
esac
seconds=${2:-600}

# The fuzzing compiler is needed here only, so it is installed here.
fuzz_packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
root=$(pwd)
build=$(realpath -m "${RAVELTO_FUZZ_BUILD_DIR:-build/fuzz}")

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DRAVELTO_SANITIZE=ON -DRAVELTO_LAYOUT_FUZZ=ON -DRAVELTO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j2 --target "$target"

options=()
for dict in "$root/$here"/*.dict; do
  [ -e "$dict" ] && options+=("-dict=$dict")
done
# Leaks inside the toolkit that a target cannot avoid are listed beside it.
if [ -e "$root/$here/lsan.supp" ]; then
  export LSAN_OPTIONS="suppressions=$root/$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

# The fuzzer runs from a folder of its own, with its output kept there
# as fuzz.log.
work="$build/runs/$1"
mkdir -p "$work/corpus" "$work/findings"
cd "$work"
status=0
"$build/$here/$target" corpus "$root/$here/corpus" "${options[@]}" \
  -max_total_time="$seconds" -rss_limit_mb=2048 \
  -artifact_prefix=findings/ -print_final_stats=1 >fuzz.log 2>&1 || status=$?
grep -v -E '^#[0-9]+' fuzz.log | tail -n 40
exit $status
