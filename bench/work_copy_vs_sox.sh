#!/usr/bin/env bash
# Time to turn a 10-minute stereo 16-bit WAV into a 32-bit float work copy, as a ratio to sox
# converting the same file to a 32-bit float WAV; also the peak memory of both. Target: at most
# 0.5 x sox, with memory that does not grow with the file.
set -euo pipefail
build=${1:-build}
workcopy="$build/tests/tools/workcopy"
[[ -x "$workcopy" ]] || { echo "workcopy not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 sine 440 sine 660

# Best of five runs each, alternating, so that both see the same page-cache state.
TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
peak_kb() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1; }
ours_runs=() sox_runs=()
for _ in 1 2 3 4 5; do
  ours_runs+=("$(seconds "$workcopy" "$dir/in.wav" "$dir/work.raw")"); rm -f "$dir/work.raw"
  sox_runs+=("$(seconds sox -D "$dir/in.wav" -e float -b 32 "$dir/out.wav")"); rm -f "$dir/out.wav"
done
ours_time=$(printf '%s\n' "${ours_runs[@]}" | sort -g | head -1)
sox_time=$(printf '%s\n' "${sox_runs[@]}" | sort -g | head -1)
ours_mem=$(peak_kb "$workcopy" "$dir/in.wav" "$dir/work.raw"); rm -f "$dir/work.raw"
sox_mem=$(peak_kb sox -D "$dir/in.wav" -e float -b 32 "$dir/out.wav"); rm -f "$dir/out.wav"
ratio=$(awk -v a="$ours_time" -v b="$sox_time" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "ConvertToWorkFile 10 min stereo 16-bit -> 32-bit float: ${ours_time}s, sox ${sox_time}s, ratio ${ratio} (target <= 0.5)"
echo "peak memory: ours ${ours_mem} KB, sox ${sox_mem} KB"
