#!/usr/bin/env bash
# The plug-in probe on a busy machine: every VST 2 library of Debian's lsp-plugins-vst and
# dragonfly-reverb-vst is checked by the probe helper as the program runs it, at RATE with a
# one-millisecond block, with a display (an Xvfb of its own, so the editors are opened too), the
# helper and the Xvfb on CORES that BUSY shell loops pinned to the same cores keep busy. Prints one
# line per library (seconds for the whole check, the slowest stage and its seconds, the answer)
# sorted by time, then how many passed and how many were refused, and the seconds of every stage
# of the slowest check.
# Usage: probe_busy_cores.sh [BUILD] [CORES] [BUSY] [RATE]; PROBE names another helper program.
set -euo pipefail
build=${1:-build}
cores=${2:-0,1}
busy=${3:-2}
rate=${4:-48000}
probe=${PROBE:-$build/src/shell/sonwick_vstprobe}
[[ -x "$probe" ]] || { echo "$probe is not built"; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (package xvfb)"; exit 1; }
block=$((rate / 1000))
# The time limit the program gives the helper for each stage.
limit=10000

dir=$(mktemp -d)
loops=()
xvfb=
finish() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$dir"
}
trap finish EXIT

# The server does not reset as each check's helper, its only client, leaves: a desktop's server,
# which the program itself is a client of, never does, and a reset (the keyboard map compiled
# anew) kept the next check's connection waiting past its 10 s at times.
exec {displayfd}<> <(:)
taskset -c "$cores" Xvfb -displayfd "$displayfd" -noreset -nolisten tcp -screen 0 1280x1024x24 2>/dev/null &
xvfb=$!
read -r -u "$displayfd" number
export DISPLAY=":$number"

for ((i = 0; i < busy; ++i)); do
  taskset -c "$cores" bash -c 'while :; do :; done' &
  loops+=($!)
done

# The LSP library the plug-ins load their code from is not a plug-in itself.
mapfile -t libraries < <(dpkg -L lsp-plugins-vst dragonfly-reverb-vst | grep '\.so$' | grep -v '/lsp-plugins-vst2-' | sort)
# The helper's lines, each with the seconds since the start of the check before it.
for library in "${libraries[@]}"; do
  start=$EPOCHREALTIME
  { taskset -c "$cores" "$probe" "$library" "$rate" "$block" "$limit" 2>/dev/null; echo "EXIT $?"; } |
    while IFS= read -r line; do echo "$(bc <<< "$EPOCHREALTIME - $start") $line"; done > "$dir/lines" || true
  end=$(bc <<< "$EPOCHREALTIME - $start")
  # Every stage's seconds, kept for the slowest check.
  awk -v total="$end" '$2 == "STEP" { if (stage != "") printf " %s %.2f", stage, $1 - began; stage = $3; began = $1 }
    END { if (stage != "") printf " %s %.2f", stage, total - began; print "" }' "$dir/lines" \
    > "$dir/stages-$(basename "$library")"
  awk -v total="$end" -v name="$(basename "$library")" '
    $2 == "STEP" { if (stage != "" && $1 - began > slowest) { slowest = $1 - began; which = stage }
                   stage = $3; began = $1 }
    $2 == "ISVST" { vst = $3 }
    $2 == "REASON" { $1 = $2 = ""; reason = substr($0, 3) }
    $2 == "EXIT" { status = $3 }
    END { if (stage != "" && total - began > slowest) { slowest = total - began; which = stage }
          answer = vst == 1 ? "passed" : "refused: " (reason != "" ? reason : "no report, status " status)
          printf "%6.2f %-14s %6.2f %-40s %s\n", total, which, slowest, name, answer }' "$dir/lines"
done | sort -n | tee "$dir/results"
echo "passed $(grep -c ' passed$' "$dir/results") refused $(grep -vc ' passed$' "$dir/results")" \
  "of ${#libraries[@]} on cores $cores with $busy busy loops at $rate Hz"
slowest=$(tail -n 1 "$dir/results" | awk '{ print $4 }')
echo "slowest check: $slowest, stages:$(cat "$dir/stages-$slowest")"
