#!/usr/bin/env bash
# The program's VST 2 host against the least a host does (vst_minimal), both running the same
# plug-in over the same stereo 16-bit WAV in the same one-millisecond blocks, for two LSP and two
# Dragonfly plug-ins. Each pair of runs (host then minimal, the order swapped every other pair)
# gives a ratio of the processing loops' CPU seconds; the median ratio is reported. Both must
# print the same checksum of their output. Goal: host / minimal <= 1.05.
# Usage: vst_host_vs_minimal.sh [BUILD] [CORE] [PAIRS] [SECONDS]. Every run is pinned to CORE (by
# default the last one this shell may use). With CALLGRIND=1 the instructions a block takes are
# compared too, counted by callgrind as the difference between a 12-second and a 2-second file, so
# that loading and opening the plug-in drop out.
set -euo pipefail
build=${1:-build}
core=${2:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
pairs=${3:-9}
seconds=${4:-120}
host="$build/bench/vst_file"
minimal="$build/bench/vst_minimal"
for program in "$host" "$minimal"; do
  [[ -x "$program" ]] || { echo "$program is not built (cmake --build $build --target benchmarks)"; exit 1; }
done
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth "$seconds" pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/short.wav" synth 2 pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/long.wav" synth 12 pinknoise vol 0.5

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

run() { taskset -c "$core" "$@" 2>/dev/null; }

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
    if [[ "${h#* checksum }" != "${m#* checksum }" ]]; then
      echo "$name: the outputs differ (host: $h; minimal: $m)"; exit 1
    fi
    ratios+=("$(awk -v h="${h#cpu }" -v m="${m#cpu }" 'BEGIN { printf "%.4f", h / m }')")
  done
  median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
  printf '%s: host / minimal %.3f, median of %d pairs over %d s (goal <= 1.05); pairs %s\n' \
    "$name" "$median" "$pairs" "$seconds" "${ratios[*]}"
  if [[ "${CALLGRIND:-0}" == 1 ]]; then
    count() {
      valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected/ { print $4 }'
    }
    perblock() { # the program and its arguments before the file, then those after it
      local short long
      short=$(count "${@:2:$1}" "$dir/short.wav" "${@:$1+2}")
      long=$(count "${@:2:$1}" "$dir/long.wav" "${@:$1+2}")
      echo $(((long - short) / 10000))
    }
    hb=$(perblock 3 "$host" host "$plugin" "${setting[@]}")
    mb=$(perblock 2 "$minimal" "$plugin" "${setting[@]}")
    awk -v n="$name" -v h="$hb" -v m="$mb" 'BEGIN {
      printf "%s: instructions a block, host %d, minimal %d, ratio %.3f\n", n, h, m, h / m }'
  fi
done
