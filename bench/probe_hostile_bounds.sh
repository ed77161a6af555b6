#!/usr/bin/env bash
# The plug-in probe's bounds against hostile plug-ins at the program's own times (10 s a stage,
# 90 s for the whole less the waits for a processor, 4 minutes on the clock): each hostile variant
# of the test plug-in is checked as the program checks a picked plug-in, the check pinned to CORE
# beside BUSY shell loops pinned to the same core. Prints one line per case: what the plug-in does,
# then the answer and the seconds the check took as the program saw them. A working plug-in among
# them must pass.
# Usage: probe_hostile_bounds.sh [BUILD] [CORE] [BUSY]
set -euo pipefail
build=${1:-build}
core=${2:-0}
busy=${3:-2}
caller=$build/tests/vsthost/probe_caller
helper=$build/src/shell/sonwick_vstprobe
plugin=$build/tests/vsthost/sw_test_vst_plugin.so
for file in "$caller" "$helper" "$plugin"; do
  [[ -x "$file" ]] || { echo "$file is not built (make build)"; exit 1; }
done

loops=()
finish() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap finish EXIT
for ((i = 0; i < busy; ++i)); do
  taskset -c "$core" bash -c 'while :; do :; done' &
  loops+=($!)
done

# variant|its settings|what it does
cases=(
  "churn||waits while 20 threads of 5 s processor time each are replaced for ever"
  "spin20||waits while 20 threads spin"
  "poll+every50||wakes every 50 ms for ever"
  "record|SW_TEST_VST_RECORD=count|tells one stage more every millisecond, into the stage record"
  "record|SW_TEST_VST_RECORD=0|tells stage 0 after the first, into the stage record"
  "record|SW_TEST_VST_RECORD=10|tells the helper's ending into the stage record, then waits"
  "record+spin|SW_TEST_VST_RECORD=10|tells the helper's ending into the stage record, then spins"
  "record+inclose|SW_TEST_VST_RECORD=10|tells the helper's ending into the stage record as it closes, then waits"
  "record+inclose+spin|SW_TEST_VST_RECORD=10|tells the helper's ending into the stage record as it closes, then spins"
  "exit||ends its process from its entry, with status 0"
  "closefds||closes the helper's descriptors in its entry, then works"
  "lowworker||waits for its nice-19 thread that needs 1 s of processor time (works)"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r variant settings what <<< "$entry"
  # shellcheck disable=SC2086 # no settings, or one NAME=value
  answer=$(env -u DISPLAY SW_TEST_VST_VARIANT="$variant" $settings \
    taskset -c "$core" "$caller" "$helper" "$plugin")
  printf '%-76s %s\n' "$what" "$answer"
done
echo "on core $core with $busy busy loops"
