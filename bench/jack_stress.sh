#!/usr/bin/env bash
# Stress run of the JACK driver: a dummy JACK server at 44.1 kHz with 64-frame periods, the driver
# playing 8 sources for SECONDS (default 60), counting xruns and late blocks.
#   bash bench/jack_stress.sh [build] [seconds] [sources] [period]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
sources=${3:-8}
period=${4:-64}
name="sonwick-stress-$$"
log=$(mktemp)
jackd --no-realtime --name "$name" -d dummy -r 44100 -p "$period" >"$log" 2>&1 &
server=$!
trap 'kill -TERM $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$log"' EXIT
export JACK_DEFAULT_SERVER=$name JACK_NO_START_SERVER=1
for _ in $(seq 100); do
  jack_lsp >/dev/null 2>&1 && break
  sleep 0.1
done
"$build/bench/jack_stress" "$seconds" "$sources" 2>/dev/null
