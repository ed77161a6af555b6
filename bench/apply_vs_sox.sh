#!/usr/bin/env bash
# An LSP parametric equaliser at a fixed setting applied to the whole of a 10-minute stereo 16-bit
# 44.1 kHz document (32-bit float work copy, audio undo on), against `sox in.wav out.wav equalizer
# 1000 1q 6` on the same file in the same run:
# - the whole job on both sides: open the file, apply, save it (apply_file with OUT.wav, timed from
#   the start to the end of its process) against sox's whole run; target: at most 4;
# - the apply alone, beside the plug-in's own processing of the same file (vst_file host: the
#   plug-in at the same setting driven by the host in one-millisecond blocks, the CPU seconds of its
#   loop); goal: the apply at most 1.1 times that processing;
# - the bytes the apply wrote and read through system calls, as multiples of the document's work
#   copy;
# - the peak memory of the apply on documents of 10 and of 20 minutes, which should not grow with
#   the file.
set -euo pipefail
build=${1:-build}
apply="$build/bench/apply_file"
vst="$build/bench/vst_file"
[[ -x "$apply" && -x "$vst" ]] || { echo "apply_file or vst_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
eq=$(dpkg -L lsp-plugins-vst | grep '/para-equalizer-x16-stereo\.so$')
source "$(dirname "$0")/whole_run.bash"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/long.wav" synth 1200 pinknoise vol 0.5
# The float work copy of the 10-minute file: 600 s x 44100 frames x 2 channels x 4 bytes.
work_bytes=$((600 * 44100 * 2 * 4))

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The first band a bell of about +6 dB at about 1 kHz (the plug-in shows 0.15 as "Bell", 0.5915
# near 1000 Hz, 0.584 near 6 dB), as in vst_plugins_vs_sox.sh.
eq_setting=("ft_0=0.15" "f_0=0.5915" "g_0=0.584")

# The whole job on a fresh document of in.wav: whole seconds, then what apply_file prints (apply
# seconds, apply CPU seconds, bytes written, bytes read, peak KB).
apply_job() { # in.wav
  rm -rf "$dir/work" "$dir/applied.wav"
  whole_run "$apply" "$eq" "$1" "$dir/work" "$dir/applied.wav" "${eq_setting[@]}"
}

# Best of three runs each, alternating, so that all see the same page-cache state.
wholes=() applies=() cpus=() soxs=() floors=()
for _ in 1 2 3; do
  read -r whole step cpu written read _ < <(apply_job "$dir/in.wav")
  wholes+=("$whole") applies+=("$step") cpus+=("$cpu")
  soxs+=("$(seconds sox -D "$dir/in.wav" "$dir/out.wav" equalizer 1000 1q 6)"); rm -f "$dir/out.wav"
  read -r _ floor _ < <("$vst" host "$eq" "$dir/in.wav" "${eq_setting[@]}")
  floors+=("$floor")
done
w=$(best "${wholes[@]}") a=$(best "${applies[@]}") c=$(best "${cpus[@]}")
s=$(best "${soxs[@]}") f=$(best "${floors[@]}")
echo "LSP equaliser on 10 min stereo 16-bit (float work copy, undo on), whole job (open, apply, save): ${w}s, sox's whole run ${s}s, ratio $(ratio "$w" "$s") (target <= 4)"
echo "apply alone: ${a}s (CPU ${c}s), $(ratio "$a" "$s") x sox; the plug-in's own processing through the host in 1 ms blocks: CPU ${f}s; apply / processing $(ratio "$a" "$f") (CPU $(ratio "$c" "$f")) (goal <= 1.1)"
echo "apply moved: written ${written} bytes ($(ratio "$written" "$work_bytes") x the work copy), read ${read} bytes ($(ratio "$read" "$work_bytes") x)"
for file in in long; do
  read -r _ _ _ _ _ kb < <(apply_job "$dir/$file.wav")
  echo "peak memory of open, apply and save, $([[ $file == in ]] && echo 10 || echo 20) min: ${kb} KB"
done
