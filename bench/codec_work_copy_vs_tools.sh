#!/usr/bin/env bash
# Time to open compressed files into a 32-bit float work copy, as a ratio to the reference
# decoders in the same run: a 10-minute stereo MP3 (192 kbit/s) to `mpg123 -w`, an Ogg Vorbis
# file (quality 5) to `oggdec`, IMA ADPCM and GSM WAVs and a FLAC file to
# `sox in -e float -b 32 out.wav`. Target: at most 1.1 x each, with peak memory that does not
# grow with the file's length (the 1-minute and 10-minute runs are compared).
set -euo pipefail
build=${1:-build}
workcopy="$build/tests/tools/workcopy"
[[ -x "$workcopy" ]] || { echo "workcopy not built in $build"; exit 1; }
for tool in sox lame oggenc mpg123 oggdec; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
make_files() { # seconds suffix
  sox -D -r 44100 -c 2 -n -b 16 "$dir/src$2.wav" synth "$1" sine 300-3000 sine 440 vol 0.5
  lame --quiet -b 192 "$dir/src$2.wav" "$dir/in$2.mp3"
  oggenc -Q -q 5 "$dir/src$2.wav" -o "$dir/in$2.ogg"
  sox -D "$dir/src$2.wav" -e ima-adpcm "$dir/ima$2.wav"
  sox -D "$dir/src$2.wav" -r 8000 -c 1 -e gsm-full-rate "$dir/gsm$2.wav"
  sox -D "$dir/src$2.wav" "$dir/in$2.flac"
  rm -f "$dir/src$2.wav"
}
make_files 600 ""
make_files 60 _short

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
peak_kb() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

# Best of three runs each, alternating, so that both see the same page-cache state.
compare() { # label input reference-command...
  local label=$1 input=$2; shift 2
  local ours=() theirs=()
  for _ in 1 2 3; do
    ours+=("$(seconds "$workcopy" "$input" "$dir/work.raw")"); rm -f "$dir/work.raw"
    theirs+=("$(seconds "$@")"); rm -f "$dir/ref.wav"
  done
  local a b ratio
  a=$(best "${ours[@]}"); b=$(best "${theirs[@]}")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  local short=${input%.*}_short.${input##*.}
  [[ "$input" == *"/ima.wav" || "$input" == *"/gsm.wav" ]] && short="${input%.wav}_short.wav"
  local mem mem_short
  mem=$(peak_kb "$workcopy" "$input" "$dir/work.raw"); rm -f "$dir/work.raw"
  mem_short=$(peak_kb "$workcopy" "$short" "$dir/work.raw"); rm -f "$dir/work.raw"
  echo "$label: ours ${a}s, reference ${b}s, ratio ${ratio} (target <= 1.1); peak memory ${mem} KB (1 minute: ${mem_short} KB)"
}
compare "MP3 192 kbit/s 10 min" "$dir/in.mp3" mpg123 -q -w "$dir/ref.wav" "$dir/in.mp3"
compare "Ogg q5 10 min" "$dir/in.ogg" oggdec -Q "$dir/in.ogg" -o "$dir/ref.wav"
compare "IMA ADPCM WAV 10 min" "$dir/ima.wav" sox -D "$dir/ima.wav" -e float -b 32 "$dir/ref.wav"
compare "GSM WAV 10 min" "$dir/gsm.wav" sox -D "$dir/gsm.wav" -e float -b 32 "$dir/ref.wav"
compare "FLAC 10 min" "$dir/in.flac" sox -D "$dir/in.flac" -e float -b 32 "$dir/ref.wav"
