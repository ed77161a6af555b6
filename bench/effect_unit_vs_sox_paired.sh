#!/usr/bin/env bash
# One built-in effect unit against its nearest sox effect over a 10-minute stereo 16-bit WAV:
# both run in turn on the same single core (BENCH_CPU, else the last core this script may use),
# RUNS pairs (default 7), and the median of the pairs' CPU-time ratios is printed with the
# medians of each side. A paired ratio follows the load the two runs of a pair met alike.
# Usage: effect_unit_vs_sox_paired.sh BUILD MODULE "NAME=VALUE ..." SOX-EFFECT...
set -euo pipefail
build=$1 module=$2 settings=$3
shift 3
unit="$build/bench/effect_unit_file"
[[ -x "$unit" ]] || { echo "effect_unit_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
runs=${RUNS:-7}
core=${BENCH_CPU:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SONWICK_HOME="$dir/home"
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5

cpu() { python3 "$(dirname "$0")/pinned_cpu.py" "$core" "$@"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

ours=() soxs=() ratios=()
for _ in $(seq "$runs"); do
  # shellcheck disable=SC2086
  o=$(cpu "$unit" "$module" "$dir/in.wav" $settings)
  s=$(cpu sox -D "$dir/in.wav" -n "$@")
  ours+=("$o") soxs+=("$s") ratios+=("$(awk -v o="$o" -v s="$s" 'BEGIN { print (s > 0 ? o / s : 0) }')")
done
echo "$module on core $core, $runs pairs: ours $(median "${ours[@]}")s, sox $* $(median "${soxs[@]}")s," \
  "median ratio $(median "${ratios[@]}")"
