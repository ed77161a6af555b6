#!/usr/bin/env bash
# A waveform view of a 1-hour stereo 16-bit WAV in a 1000 x 400 wave area, offscreen, each time as
# a ratio to a reference measured in the same run:
#   a full redraw at the whole file, 16000, 2000, 256 and 1 frames per pixel, to reading the whole
#   peak cache into memory in the same process (warm), target <= 1;
#   opening the file to its first drawn view, with and without its peak cache, to sox stat,
#   target <= 0.5;
#   DURATION seconds (default 60) of cursor ticks every 25 ms at 256 frames per pixel: the window
#   thread's time per tick at the 99th percentile to the 25 ms period, target <= 0.25, and no
#   tick late by a whole period.
set -euo pipefail
build=${1:-build}
view="$build/bench/editor_view"
duration=${DURATION:-60}
[[ -x "$view" ]] || { echo "editor_view not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
export QT_QPA_PLATFORM=offscreen

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 3600 pinknoise vol 0.5

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# Opening: without the cache (it is written again by each run), with it, and sox, alternating.
cold=() warm=() stat=()
for _ in 1 2 3; do
  rm -f "$dir/in.wgxf"
  cold+=("$("$view" open "$dir/in.wav" "$dir/work")")
  warm+=("$("$view" open "$dir/in.wav" "$dir/work")")
  stat+=("$(seconds sox -D "$dir/in.wav" -n stat)")
done
s=$(best "${stat[@]}")
a=$(best "${cold[@]}"); b=$(best "${warm[@]}")
echo "open to first view without peak cache: ${a}s, sox stat ${s}s, ratio $(ratio "$a" "$s") (target <= 0.5)"
echo "open to first view with peak cache: ${b}s, sox stat ${s}s, ratio $(ratio "$b" "$s") (target <= 0.5)"

# Redraws against reading the peak cache, warm, both in the one process.
"$view" redraw "$dir/in.wav" "$dir/work" | while read -r perPixel t; do
  if [[ $perPixel == cache ]]; then
    c=$t
    continue
  fi
  echo "full redraw at $perPixel frames per pixel: ${t}s, reading in.wgxf ${c}s, ratio $(ratio "$t" "$c") (target <= 1)"
done

read -r count p99 late < <("$view" ticks "$dir/in.wav" "$dir/work" "$duration")
echo "cursor ticks: $count in ${duration}s, 99th percentile ${p99}s per tick, ratio to 25 ms $(ratio "$p99" 0.025) (target <= 0.25), late by a period: $late"
