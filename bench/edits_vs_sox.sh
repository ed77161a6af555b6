#!/usr/bin/env bash
# Time of Normalize, Reverse and Fade Out over a whole 10-minute stereo 16-bit document (float
# work copy, undo off, peak rebuild included), each as a ratio to sox doing the same to the file
# in the same run; and the peak memory of a document of 10 and of 20 minutes. Target: at most
# 0.5 x sox, with memory that does not grow with the file.
set -euo pipefail
build=${1:-build}
edit="$build/bench/edit_file"
[[ -x "$edit" ]] || { echo "edit_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/long.wav" synth 1200 pinknoise vol 0.5

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
# Best of three runs each, alternating, so that both see the same page-cache state.
compare() {
  local op=$1; shift
  local ours=() theirs=()
  for _ in 1 2 3; do
    ours+=("$("$edit" "$op" "$dir/in.wav" "$dir/work" | cut -d' ' -f1)"); rm -rf "$dir/work"
    theirs+=("$(seconds sox -D "$dir/in.wav" "$dir/out.wav" "$@")"); rm -f "$dir/out.wav"
  done
  local a b
  a=$(printf '%s\n' "${ours[@]}" | sort -g | head -1)
  b=$(printf '%s\n' "${theirs[@]}" | sort -g | head -1)
  echo "$op 10 min stereo 16-bit: ${a}s, sox $* ${b}s, ratio $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }') (target <= 0.5)"
}
compare normalize norm
compare reverse reverse
compare fadeout fade t 0 600 600
for file in in long; do
  kb=$("$edit" normalize "$dir/$file.wav" "$dir/work" | cut -d' ' -f2); rm -rf "$dir/work"
  echo "peak memory, $([[ $file == in ]] && echo 10 || echo 20) min: ${kb} KB"
done
