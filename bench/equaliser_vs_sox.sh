#!/usr/bin/env bash
# Time to run the three-band equaliser over a 10-minute stereo 16-bit WAV, 16-bit WAV out, as a
# ratio to sox's equalizer (one peaking biquad per channel) on the same file in the same run.
# Target: at most 1.0 x sox.
set -euo pipefail
build=${1:-build}
eq="$build/bench/eq_file"
[[ -x "$eq" ]] || { echo "eq_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5

# Best of five runs each, alternating, so that both see the same page-cache state.
TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
ours_runs=() sox_runs=()
for _ in 1 2 3 4 5; do
  ours_runs+=("$(seconds "$eq" "$dir/in.wav" "$dir/ours.wav")"); rm -f "$dir/ours.wav"
  sox_runs+=("$(seconds sox -D "$dir/in.wav" "$dir/sox.wav" equalizer 1000 0.7q 6)"); rm -f "$dir/sox.wav"
done
ours_time=$(printf '%s\n' "${ours_runs[@]}" | sort -g | head -1)
sox_time=$(printf '%s\n' "${sox_runs[@]}" | sort -g | head -1)
ratio=$(awk -v a="$ours_time" -v b="$sox_time" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "Three-band equaliser, 10 min stereo 16-bit: ${ours_time}s, sox equalizer ${sox_time}s, ratio ${ratio} (target <= 1.0)"
