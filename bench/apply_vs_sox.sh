#!/usr/bin/env bash
# An LSP parametric equaliser at a fixed setting applied to the whole of a 10-minute stereo 16-bit
# 44.1 kHz document (32-bit float work copy, audio undo on), against `sox in.wav out.wav equalizer
# 1000 1q 6` on the same file in the same run:
# - the whole job on both sides: open the file, apply, save it (apply_file with OUT.wav, timed from
#   the start to the end of its process) against sox's whole run; target: at most 4;
# - the apply alone against the plug-in's own processing of the same file (vst_file host: the
#   plug-in at the same setting driven by the host in one-millisecond blocks, its loop timed), both
#   pinned to one core (CORE, by default the last one this shell may use) and run in PAIRS pairs
#   (default 5) whose order swaps every other pair: the medians of the pairs' CPU ratios and of
#   their wall-time ratios; goal: the apply at most 1.1 times that processing;
# - the bytes the apply wrote and read through system calls, as multiples of the document's work
#   copy;
# - the peak memory of the apply on documents of 10 and of 20 minutes, which should not grow with
#   the file.
# Usage: apply_vs_sox.sh [BUILD] [CORE] [PAIRS]
set -euo pipefail
build=${1:-build}
core=${2:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
pairs=${3:-5}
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
wholes=() applies=() soxs=()
for _ in 1 2 3; do
  read -r whole step _ written read _ < <(apply_job "$dir/in.wav")
  wholes+=("$whole") applies+=("$step")
  soxs+=("$(seconds sox -D "$dir/in.wav" "$dir/out.wav" equalizer 1000 1q 6)"); rm -f "$dir/out.wav"
done
w=$(best "${wholes[@]}") a=$(best "${applies[@]}") s=$(best "${soxs[@]}")
echo "LSP equaliser on 10 min stereo 16-bit (float work copy, undo on), whole job (open, apply, save): ${w}s, sox's whole run ${s}s, ratio $(ratio "$w" "$s") (target <= 4); apply alone ${a}s, $(ratio "$a" "$s") x sox"
echo "apply moved: written ${written} bytes ($(ratio "$written" "$work_bytes") x the work copy), read ${read} bytes ($(ratio "$read" "$work_bytes") x)"

# The apply (no save) and the plug-in's own processing on one core, in pairs: apply_file prints
# its apply's seconds and CPU seconds first, vst_file "cpu C wall W checksum S".
pinned_apply() {
  rm -rf "$dir/work"
  taskset -c "$core" "$apply" "$eq" "$dir/in.wav" "$dir/work" "${eq_setting[@]}" 2>/dev/null
}
pinned_processing() { taskset -c "$core" "$vst" host "$eq" "$dir/in.wav" "${eq_setting[@]}" 2>/dev/null; }
pair_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }'; }
cpu_ratios=() wall_ratios=() apply_cpus=() apply_walls=() cpus=() walls=()
for ((p = 0; p < pairs; p++)); do
  if ((p % 2 == 0)); then
    applied=$(pinned_apply); processed=$(pinned_processing)
  else
    processed=$(pinned_processing); applied=$(pinned_apply)
  fi
  read -r apply_wall apply_cpu _ <<<"$applied"
  read -r _ cpu _ wall _ <<<"$processed"
  apply_cpus+=("$apply_cpu") apply_walls+=("$apply_wall") cpus+=("$cpu") walls+=("$wall")
  cpu_ratios+=("$(pair_ratio "$apply_cpu" "$cpu")") wall_ratios+=("$(pair_ratio "$apply_wall" "$wall")")
done
echo "apply alone against the plug-in's own processing through the host in 1 ms blocks, both on core $core, medians of $pairs pairs: CPU $(median "${apply_cpus[@]}")s against $(median "${cpus[@]}")s, apply / processing $(median "${cpu_ratios[@]}"); wall $(median "${apply_walls[@]}")s against $(median "${walls[@]}")s, apply / processing $(median "${wall_ratios[@]}") (goal <= 1.1); pairs CPU ${cpu_ratios[*]}, wall ${wall_ratios[*]}"
for file in in long; do
  read -r _ _ _ _ _ kb < <(apply_job "$dir/$file.wav")
  echo "peak memory of open, apply and save, $([[ $file == in ]] && echo 10 || echo 20) min: ${kb} KB"
done
