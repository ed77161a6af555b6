#!/usr/bin/env bash
# The JACK driver's start and stop of output on a dummy JACK server at 44.1 kHz with 256-frame
# periods: what a user's Play and Stop cost the window thread while the server answers.
#   bash bench/jack_start_stop.sh [build] [rounds]
set -euo pipefail
build=${1:-build}
rounds=${2:-200}
period=256
source "$(dirname "$0")/jack_dummy_server.bash"
"$build/bench/jack_start_stop" "$rounds" 2>/dev/null
