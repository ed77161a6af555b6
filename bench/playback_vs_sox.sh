#!/usr/bin/env bash
# Playback render of a whole 10-minute stereo 16-bit document at speed 1.1 (six-point spline, in
# one-millisecond blocks, no device), as a ratio to `sox in.wav -n speed 1.1` in the same run. The
# two do not resample alike: sox's speed runs its rate effect at its default (high) quality, a
# band-limited resampler that costs far more per frame than a six-point spline; the ratio is
# printed with that said. Target: at most 0.3 x sox. Also the disk reads: one per window of 4096
# frames, never per frame.
set -euo pipefail
build=${1:-build}
render="$build/bench/play_render"
[[ -x "$render" ]] || { echo "play_render not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 sine 440 sine 660 vol 0.5

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
# Best of three runs each, alternating, so that both see the same page-cache state.
ours=() theirs=() line=""
for _ in 1 2 3; do
  line=$("$render" 1.1 "$dir/in.wav" "$dir/work"); rm -rf "$dir/work"
  ours+=("$(cut -d' ' -f1 <<<"$line")")
  theirs+=("$(seconds sox -D "$dir/in.wav" -n speed 1.1)")
done
a=$(printf '%s\n' "${ours[@]}" | sort -g | head -1)
b=$(printf '%s\n' "${theirs[@]}" | sort -g | head -1)
read -r _ frames reads kb _ <<<"$line"
echo "playback render 10 min stereo at speed 1.1 (six-point spline): ${a}s, sox speed 1.1 ${b}s (its high-quality band-limited resampler, heavier than a spline), ratio $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }') (target <= 0.3)"
echo "output frames ${frames}, window reads ${reads} ($(awk -v f="$frames" -v r="$reads" 'BEGIN { printf "%.0f", (r > 0 ? f / r : 0) }') output frames per read), peak memory ${kb} KB"
