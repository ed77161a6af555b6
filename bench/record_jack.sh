#!/usr/bin/env bash
# A long recording into a new document through the engine's JACK driver: a dummy JACK server of
# its own at 44.1 kHz with PERIOD-frame periods (256 by default), a client that plays a counter
# into the driver's input ports, SECONDS of it recorded (600 by default). Prints the lost or
# repeated blocks (must be 0), the server's xruns and the peak memory after the first minute and
# at the end (must be flat).
#   bash bench/record_jack.sh [build] [seconds] [period]
set -euo pipefail
build=${1:-build}
seconds=${2:-600}
period=${3:-256}
record="$build/bench/record_take"
[[ -x "$record" ]] || { echo "record_take not built in $build"; exit 1; }
# A server that skips a late client's period would make the counter client itself drop or repeat
# blocks, which would be counted against the recording: the server waits for every client.
jack_sync=1
source "$(dirname "$0")/jack_dummy_server.bash"
mkdir "$bench_dir/work"
"$record" "$seconds" "$bench_dir/work" jack
