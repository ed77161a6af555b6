#!/usr/bin/env bash
# Normalize, Reverse and Fade Out over a whole 10-minute stereo 16-bit file, the whole job on both
# sides: the editor opens the file (no peak cache yet, so the peaks are scanned), runs the
# operation on everything (float work copy, undo off, peak rebuild included) and saves a 16-bit
# WAV; sox reads, processes and writes the same. The whole job is a ratio to sox in the same run,
# the operation alone is shown beside it. Also the peak memory of a document of 10 and of 20
# minutes. Target: the whole job at most 0.5 x sox, with memory that does not grow with the file.
set -euo pipefail
build=${1:-build}
edit="$build/bench/edit_file"
[[ -x "$edit" ]] || { echo "edit_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/long.wav" synth 1200 pinknoise vol 0.5

source "$(dirname "$0")/whole_run.bash"
TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
# The editor's run from start to end, its operation alone, and its peak memory; no peak cache.
edit_job() { # operation in.wav
  rm -rf "$dir/work" "$dir/out.wav" "${2%.wav}.wgxf"
  whole_run "$edit" "$1" "$2" "$dir/out.wav" "$dir/work"
}
# Best of three runs each, alternating, so that both see the same page-cache state.
compare() {
  local op=$1; shift
  local jobs=() steps=() theirs=() job step
  for _ in 1 2 3; do
    read -r job step _ < <(edit_job "$op" "$dir/in.wav")
    jobs+=("$job"); steps+=("$step")
    theirs+=("$(seconds sox -D "$dir/in.wav" "$dir/out.wav" "$@")"); rm -f "$dir/out.wav"
  done
  local a s b
  a=$(best "${jobs[@]}"); s=$(best "${steps[@]}"); b=$(best "${theirs[@]}")
  echo "$op 10 min stereo 16-bit, open + edit + save: ${a}s, sox $* ${b}s, ratio $(ratio "$a" "$b") (target <= 0.5); the $op alone ${s}s, $(ratio "$s" "$b") x sox"
}
compare normalize norm
compare reverse reverse
compare fadeout fade t 0 600 600
for file in in long; do
  read -r _ _ kb < <(edit_job normalize "$dir/$file.wav")
  echo "peak memory, $([[ $file == in ]] && echo 10 || echo 20) min: ${kb} KB"
done
