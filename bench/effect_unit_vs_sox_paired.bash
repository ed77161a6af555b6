#!/usr/bin/env bash
# One built-in effect unit against its nearest sox effect over a 10-minute stereo 16-bit WAV:
# both run in turn on the same single core (BENCH_CPU, else the last core this script may use),
# RUNS pairs (default 7), and the median of the pairs' CPU-time ratios is printed with the
# best time of each side. A paired ratio follows the load the two runs of a pair met alike.
# Usage: effect_unit_vs_sox_paired.bash BUILD MODULE "NAME=VALUE ..." SOX-EFFECT...
set -euo pipefail
build=$1 module=$2 settings=$3
shift 3
unit="$build/bench/effect_unit_file"
[[ -x "$unit" ]] || { echo "effect_unit_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
runs=${RUNS:-7}
source "$(dirname "$0")/sox_pairs.bash"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SONWICK_HOME="$dir/home"
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5

# shellcheck disable=SC2086
read -r ours soxs ratio < <(paired "$runs" "$unit" "$module" "$dir/in.wav" $settings -- sox -D "$dir/in.wav" -n "$@")
echo "$module on core $core, $runs pairs: ours ${ours}s, sox $* ${soxs}s (best of each), median ratio $ratio"
