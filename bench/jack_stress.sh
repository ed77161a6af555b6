#!/usr/bin/env bash
# Stress run of the JACK driver: a dummy JACK server at 44.1 kHz with 64-frame periods, the driver
# playing 8 sources for SECONDS (default 60), counting xruns and late blocks.
#   bash bench/jack_stress.sh [build] [seconds] [sources] [period]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
sources=${3:-8}
period=${4:-64}
source "$(dirname "$0")/jack_dummy_server.bash"
"$build/bench/jack_stress" "$seconds" "$sources" 2>/dev/null
