#!/usr/bin/env bash
# Exporting a 10-minute stereo 44.1 kHz 16-bit WAV as "MP3 High Quality" (192 kbit/s) and as Ogg
# Vorbis quality 0.5, the whole job on both sides: the editor opens the file (no peak cache yet)
# and exports it, `lame -b 192` and `oggenc -q 5` encode the same WAV, in the same run. The whole
# job is a ratio to each, the export alone is shown beside it. Target: at most 1.05 x each, with
# peak memory that does not grow with the document's length (the 1-minute and 10-minute runs are
# compared).
set -euo pipefail
build=${1:-build}
export_file="$build/bench/export_file"
[[ -x "$export_file" ]] || { echo "export_file not built in $build"; exit 1; }
for tool in sox lame oggenc; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 "$dir/in.wav" synth 600 sine 300-3000 sine 440 vol 0.5
sox -D -r 44100 -c 2 -n -b 16 "$dir/in_short.wav" synth 60 sine 300-3000 sine 440 vol 0.5

source "$(dirname "$0")/whole_run.bash"
TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
# The editor's run from start to end, its export alone, and its peak memory; no peak cache.
export_job() { # kind in.wav
  rm -rf "$dir/work" "$dir/out.$1" "${2%.wav}.wgxf"
  whole_run "$export_file" "$1" "$2" "$dir/out.$1" "$dir/work"
}

# Best of three runs each, alternating, so that both see the same page-cache state.
compare() { # label kind reference-command...
  local label=$1 kind=$2; shift 2
  local jobs=() steps=() theirs=() mem=0 mem_short job step
  for _ in 1 2 3; do
    read -r job step mem < <(export_job "$kind" "$dir/in.wav")
    jobs+=("$job"); steps+=("$step")
    theirs+=("$(seconds "$@")"); rm -f "$dir/ref.$kind"
  done
  read -r _ _ mem_short < <(export_job "$kind" "$dir/in_short.wav")
  local a s b
  a=$(best "${jobs[@]}"); s=$(best "${steps[@]}"); b=$(best "${theirs[@]}")
  echo "$label: open + export ${a}s, reference ${b}s, ratio $(ratio "$a" "$b") (target <= 1.05); the export alone ${s}s, $(ratio "$s" "$b") x; peak memory ${mem} KB (1 minute: ${mem_short} KB)"
}
compare "MP3 High Quality 10 min vs lame -b 192" mp3 lame --quiet -b 192 "$dir/in.wav" "$dir/ref.mp3"
compare "Ogg quality 0.5 10 min vs oggenc -q 5" ogg oggenc -Q -q 5 "$dir/in.wav" -o "$dir/ref.ogg"
