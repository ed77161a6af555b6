#!/usr/bin/env bash
# An LSP parametric equaliser at a fixed setting applied to the whole of a 10-minute stereo 16-bit
# 44.1 kHz document (32-bit float work copy, audio undo on), as a ratio of wall-clock time to
# `sox in.wav out.wav equalizer 1000 1q 6` on the same file in the same run. Target: at most 4.
# Beside it the floor: the same plug-in at the same setting driven alone by the host in
# one-millisecond blocks over the same file (vst_file host, the whole run). Then the peak memory
# of the apply on documents of 10 and of 20 minutes, which should not grow with the file.
set -euo pipefail
build=${1:-build}
apply="$build/bench/apply_file"
vst="$build/bench/vst_file"
[[ -x "$apply" && -x "$vst" ]] || { echo "apply_file or vst_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
eq=$(dpkg -L lsp-plugins-vst | grep '/para-equalizer-x16-stereo\.so$')

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/long.wav" synth 1200 pinknoise vol 0.5

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The first band a bell of about +6 dB at about 1 kHz (the plug-in shows 0.15 as "Bell", 0.5915
# near 1000 Hz, 0.584 near 6 dB), as in vst_plugins_vs_sox.sh.
eq_setting=("ft_0=0.15" "f_0=0.5915" "g_0=0.584")

# The apply's seconds and peak memory in KB on a fresh document of in.wav.
apply_job() { # in.wav
  rm -rf "$dir/work"
  "$apply" "$eq" "$1" "$dir/work" "${eq_setting[@]}"
}

# Best of three runs each, alternating, so that all see the same page-cache state.
applies=() soxs=() floors=()
for _ in 1 2 3; do
  read -r step _ < <(apply_job "$dir/in.wav")
  applies+=("$step")
  soxs+=("$(seconds sox -D "$dir/in.wav" "$dir/out.wav" equalizer 1000 1q 6)"); rm -f "$dir/out.wav"
  floors+=("$(seconds "$vst" host "$eq" "$dir/in.wav" "${eq_setting[@]}")")
done
a=$(best "${applies[@]}"); s=$(best "${soxs[@]}"); f=$(best "${floors[@]}")
echo "LSP equaliser applied to 10 min stereo 16-bit (float work copy, undo on): ${a}s, sox equalizer 1000 1q 6 ${s}s, ratio $(ratio "$a" "$s") (target <= 4); floor, the plug-in alone through the host in 1 ms blocks: ${f}s, $(ratio "$f" "$s") x sox"
for file in in long; do
  read -r _ kb < <(apply_job "$dir/$file.wav")
  echo "apply peak memory, $([[ $file == in ]] && echo 10 || echo 20) min: ${kb} KB"
done
