#!/usr/bin/env bash
# Each stereo section of the multi-effect, set as the multi-effect's defaults set it, over a
# 10-minute stereo 16-bit WAV in one-millisecond blocks: frames per second, and CPU time as a
# ratio to its sox peer on the same file in the same run (reverb to reverb, chorus to chorus,
# delay to echos, phaser to phaser, distortion to overdrive, equaliser to equalizer, filter loop
# to four lowpass per channel), with the allocations of the processing loop. Target: at most
# 1.0 x sox, no allocation. Ratios are the median of paired runs on one core (sox_pairs.bash).
set -euo pipefail
# Usage: ufx_sections_vs_sox.sh [BUILD [SECTION...]]: every section unless some are named.
build=${1:-build}
only=" ${*:2} "
section="$build/bench/ufx_section_file"
[[ -x "$section" ]] || { echo "ufx_section_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5
frames=$((44100 * 600))

source "$(dirname "$0")/sox_pairs.bash"
echo "pinned to core $core"

report() {
  local name=$1; shift
  [[ "$only" == "  " || "$only" == *" $name "* ]] || return 0
  # Five pairs; the times shown are the best of each side, the ratio the median of the pairs'.
  local o s r allocations
  read -r o s r < <(paired 5 "$section" "$name" "$dir/in.wav" -- sox -D "$dir/in.wav" -n "$@")
  allocations=$("$section" "$name" "$dir/in.wav" | awk '{ print $4 }')
  awk -v n="$name" -v peer="$1" -v o="$o" -v s="$s" -v r="$r" -v f="$frames" -v a="$allocations" 'BEGIN {
    printf "%-10s %6.2f M frames/s, %.2fs; sox %-9s %.2fs; ratio %.2f (target <= 1.0); allocations %d\n",
      n, (o > 0 ? f / o / 1e6 : 0), o, peer, s, r, a }'
}

report reverb reverb
report chorus chorus 0.7 0.9 55 0.4 0.25 2 -t
report delay echos 0.8 0.9 450 0.45
report phaser phaser 0.89 0.85 1 0.24 2 -t
report distortion overdrive
report eq equalizer 1000 0.7q 6
report xfilter lowpass 4096 lowpass 4096 lowpass 4096 lowpass 4096
