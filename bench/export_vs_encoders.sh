#!/usr/bin/env bash
# Time to export a 10-minute stereo 44.1 kHz 16-bit document as "MP3 High Quality" (192 kbit/s)
# and as Ogg Vorbis quality 0.5, as a ratio to `lame -b 192` and `oggenc -q 5` on the same WAV in
# the same run. Target: at most 1.05 x each, with peak memory that does not grow with the
# document's length (the 1-minute and 10-minute runs are compared).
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

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

# Best of three runs each, alternating, so that both see the same page-cache state. Ours is the
# export alone (the document is opened before the clock starts).
compare() { # label kind reference-command...
  local label=$1 kind=$2; shift 2
  local ours=() theirs=() mem=0 mem_short
  for _ in 1 2 3; do
    read -r s kb < <("$export_file" "$kind" "$dir/in.wav" "$dir/out.$kind" "$dir/work")
    ours+=("$s"); mem=$kb; rm -rf "$dir/work" "$dir/out.$kind"
    theirs+=("$(seconds "$@")"); rm -f "$dir/ref.$kind"
  done
  read -r _ mem_short < <("$export_file" "$kind" "$dir/in_short.wav" "$dir/out.$kind" "$dir/work")
  rm -rf "$dir/work" "$dir/out.$kind"
  local a b ratio
  a=$(best "${ours[@]}"); b=$(best "${theirs[@]}")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  echo "$label: ours ${a}s, reference ${b}s, ratio ${ratio} (target <= 1.05); peak memory ${mem} KB (1 minute: ${mem_short} KB)"
}
compare "MP3 High Quality 10 min vs lame -b 192" mp3 lame --quiet -b 192 "$dir/in.wav" "$dir/ref.mp3"
compare "Ogg quality 0.5 10 min vs oggenc -q 5" ogg oggenc -Q -q 5 "$dir/in.wav" -o "$dir/ref.ogg"
