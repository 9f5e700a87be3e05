#!/usr/bin/env bash
# Runs the layout parser's fuzz target; see scripts/fuzz.sh.
# Usage: tests/layout/fuzz/run-fuzz.sh [SECONDS]   (default 600)
exec "$(dirname "$0")/../../../scripts/fuzz.sh" layout "$@"
