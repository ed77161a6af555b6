#!/usr/bin/env bash
# Two hosted VST 2 effects over a 10-minute stereo 16-bit WAV in one-millisecond blocks: an LSP
# parametric equaliser against sox's equalizer and the Dragonfly room reverb against sox's reverb,
# as ratios of CPU time on the same file in the same run (reported; the plug-ins' own cost
# dominates). Then the host's cost per block: the host's Process against the same plug-ins'
# processReplacing called in a bare loop, CPU time of the processing loop. Target: host overhead
# <= 5 %. Each block of the host also tells the plug-in that processing starts and stops, two
# calls the bare loop does not make; the host's own code alone is measured against a bare loop
# that makes them too.
# Every run is pinned to one core (CORE, by default the last one this shell may use), so moves
# between cores and their cold caches do not count, and each figure is the best of five runs.
set -euo pipefail
build=${1:-build}
core=${2:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
vst="$build/bench/vst_file"
[[ -x "$vst" ]] || { echo "vst_file not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
eq=$(dpkg -L lsp-plugins-vst | grep '/para-equalizer-x16-stereo\.so$')
reverb=$(dpkg -L dragonfly-reverb-vst | grep '/DragonflyRoomReverb-vst\.so$')

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth 600 pinknoise vol 0.5

# CPU seconds (user + system) of one command and its children.
cpu() {
  taskset -c "$core" python3 -c 'import resource, subprocess, sys
# A python3 that is a wrapper script has run processes of its own before it became the
# interpreter: their time is in the children total already, so only the difference counts.
start = resource.getrusage(resource.RUSAGE_CHILDREN)
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.3f" % (r.ru_utime + r.ru_stime - start.ru_utime - start.ru_stime))' "$@"
}
# CPU seconds of the processing loop, as vst_file reports them.
loop() { taskset -c "$core" "$vst" "$@" 2>/dev/null | awk '{ print $2 }'; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

# A fixed setting of the equaliser: its first band a bell of about +6 dB at about 1 kHz (the
# plug-in shows 0.15 as "Bell", 0.5915 near 1000 Hz, 0.584 near 6 dB).
eq_setting=("ft_0=0.15" "f_0=0.5915" "g_0=0.584")

report() {
  local name=$1 plugin=$2 sox_effect=$3; shift 3
  local ours=() soxs=() host=() bare=() calls=()
  for _ in 1 2 3 4 5; do
    ours+=("$(cpu "$vst" host "$plugin" "$dir/in.wav" "$@")")
    soxs+=("$(cpu sox -D "$dir/in.wav" -n $sox_effect)")
    host+=("$(loop host "$plugin" "$dir/in.wav" "$@")")
    bare+=("$(loop bare "$plugin" "$dir/in.wav" "$@")")
    calls+=("$(loop calls "$plugin" "$dir/in.wav" "$@")")
  done
  local o s h b c
  o=$(best "${ours[@]}"); s=$(best "${soxs[@]}"); h=$(best "${host[@]}"); b=$(best "${bare[@]}")
  c=$(best "${calls[@]}")
  awk -v n="$name" -v o="$o" -v s="$s" -v e="$sox_effect" -v h="$h" -v b="$b" -v c="$c" 'BEGIN {
    printf "%s, 10 min stereo: %.2fs CPU, sox %s %.2fs, ratio %.2f (reported)\n", n, o, e, s, (s > 0 ? o / s : 0)
    printf "%s host overhead: Process loop %.3fs, bare processReplacing %.3fs, overhead %.1f %% (target <= 5 %%)\n", n, h, b, (b > 0 ? (h - b) / b * 100 : 0)
    printf "%s host code alone: bare loop with start and stop calls %.3fs, overhead %.1f %%\n", n, c, (c > 0 ? (h - c) / c * 100 : 0)
  }'
}
report "LSP parametric equaliser" "$eq" "equalizer 1000 1q 6" "${eq_setting[@]}"
report "Dragonfly room reverb" "$reverb" "reverb"
