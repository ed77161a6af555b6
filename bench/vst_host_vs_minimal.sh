#!/usr/bin/env bash
# The program's VST 2 host against the least a host does (vst_minimal), both running the same
# plug-in over the same stereo 16-bit WAV in the same one-millisecond blocks, for two LSP and two
# Dragonfly plug-ins; both must print the same checksum of their output. Two measures of the
# host's cost, side by side:
# - CPU: each pair of runs (host then minimal, the order swapped every other pair), both pinned to
#   CORE, gives a ratio of the processing loops' CPU seconds; the median ratio is reported. Goal:
#   host / minimal <= 1.05.
# - instructions: callgrind counts each program's instructions over a 12-second and a 2-second
#   file; their difference is ten seconds of blocks with loading and opening left out, and no
#   other load of the machine changes it. Goal: host / minimal <= 1.02.
# Usage: vst_host_vs_minimal.sh [BUILD] [CORE] [PAIRS] [SECONDS]. CORE defaults to the last core
# this shell may use; CALLGRIND=0 leaves the instruction counts out.
set -euo pipefail
build=${1:-build}
core=${2:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
pairs=${3:-9}
seconds=${4:-120}
callgrind=${CALLGRIND:-1}
host="$build/bench/vst_file"
minimal="$build/bench/vst_minimal"
for program in "$host" "$minimal"; do
  [[ -x "$program" ]] || { echo "$program is not built (cmake --build $build --target benchmarks)"; exit 1; }
done
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
if [[ "$callgrind" == 1 ]] && ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed (scripts/setup installs it); the instruction counts are left out"
  callgrind=0
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth "$seconds" pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/short.wav" synth 2 pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/long.wav" synth 12 pinknoise vol 0.5
# The whole 44-frame blocks the long file has more than the short one.
blocks=$((12 * 44100 / 44 - 2 * 44100 / 44))

lsp=$(dpkg -L lsp-plugins-vst | grep '/para-equalizer-x16-stereo\.so$' | xargs dirname)
dragonfly=$(dpkg -L dragonfly-reverb-vst | grep '/DragonflyRoomReverb-vst\.so$' | xargs dirname)
# The equaliser's first band a bell of about +6 dB at about 1 kHz; the compressor and the
# reverbs as they open.
plugins=(
  "LSP parametric equaliser|$lsp/para-equalizer-x16-stereo.so|ft_0=0.15 f_0=0.5915 g_0=0.584"
  "LSP compressor|$lsp/compressor-stereo.so|"
  "Dragonfly room reverb|$dragonfly/DragonflyRoomReverb-vst.so|"
  "Dragonfly plate reverb|$dragonfly/DragonflyPlateReverb-vst.so|"
)

# Both programs print "cpu C wall W checksum S".
run() { taskset -c "$core" "$@" 2>/dev/null; }
field() { awk -v name="$1" '{ for (i = 1; i < NF; ++i) if ($i == name) print $(i + 1) }'; }

# count FILE BEFORE COMMAND...: the instructions of one run of COMMAND with FILE put after the
# first BEFORE of its words (the program and the arguments that come before the file).
count() {
  local file=$1 before=$2; shift 2
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "${@:1:$before}" "$file" "${@:$before+1}" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}
# perblock BEFORE COMMAND...: the instructions of a block.
perblock() {
  local short long
  short=$(count "$dir/short.wav" "$@")
  long=$(count "$dir/long.wav" "$@")
  awk -v s="$short" -v l="$long" -v b="$blocks" 'BEGIN { printf "%.1f", (l - s) / b }'
}

for entry in "${plugins[@]}"; do
  IFS='|' read -r name plugin settings <<<"$entry"
  read -r -a setting <<<"$settings"
  ratios=()
  for ((p = 0; p < pairs; p++)); do
    if ((p % 2 == 0)); then
      h=$(run "$host" host "$plugin" "$dir/in.wav" "${setting[@]}"); m=$(run "$minimal" "$plugin" "$dir/in.wav" "${setting[@]}")
    else
      m=$(run "$minimal" "$plugin" "$dir/in.wav" "${setting[@]}"); h=$(run "$host" host "$plugin" "$dir/in.wav" "${setting[@]}")
    fi
    if [[ "$(field checksum <<<"$h")" != "$(field checksum <<<"$m")" ]]; then
      echo "$name: the outputs differ (host: $h; minimal: $m)"; exit 1
    fi
    ratios+=("$(awk -v h="$(field cpu <<<"$h")" -v m="$(field cpu <<<"$m")" 'BEGIN { printf "%.4f", h / m }')")
  done
  median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
  line=$(printf '%s: CPU host / minimal %.3f, median of %d pairs over %d s (goal <= 1.05)' \
    "$name" "$median" "$pairs" "$seconds")
  if [[ "$callgrind" == 1 ]]; then
    hb=$(perblock 3 "$host" host "$plugin" "${setting[@]}")
    mb=$(perblock 2 "$minimal" "$plugin" "${setting[@]}")
    line+=$(awk -v h="$hb" -v m="$mb" 'BEGIN {
      printf "; instructions a block host %.0f, minimal %.0f, host / minimal %.3f (goal <= 1.02)", h, m, h / m }')
  fi
  echo "$line; pairs ${ratios[*]}"
done
