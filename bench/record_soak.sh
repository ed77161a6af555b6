#!/usr/bin/env bash
# A long recording into a new document through the engine's test driver (one-millisecond blocks
# at 44.1 kHz, a counter on both channels): lost or repeated blocks (must be 0) and the peak
# memory after the first minute and at the end (must be flat). Usage: record_soak.sh [build]
# [seconds], 600 seconds by default.
set -euo pipefail
build=${1:-build}
seconds=${2:-600}
record="$build/bench/record_take"
[[ -x "$record" ]] || { echo "record_take not built in $build"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$record" "$seconds" "$dir"
