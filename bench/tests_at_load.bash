#!/usr/bin/env bash
# Run by hand, for hours: the tests that wait on a JACK server, on the plug-in probe's helper or on
# the window manager, in three loops at once (one for each kind) on CORES, with a busy shell loop
# pinned to each of those cores, beside a process that holds JACK's registry lock (the System V
# semaphore of key 0x282929 that libjack and jackd take) all along. Each loop runs its test
# programs RUNS times; every failed run prints its failure lines, and at the end each loop tells
# its runs, failures, and the mean and slowest seconds of a run, with the machine's load (all its
# cores) over the time.
# The lock is held in an IPC namespace of the script's own (as root; a user other than root gets a
# user namespace of its own for it), where the test programs start: held in the machine's own, it
# would stall every other JACK program of the machine. MACHINE_LOCK=1 holds the machine's own.
# Usage: tests_at_load.bash [BUILD] [RUNS] [CORES]
# JACK_TESTS, PROBE_TESTS and WINDOW_TESTS name other tests, as lines of "<program> <filter>".
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
cores=${3:-0,1}

if [[ -z ${TESTS_AT_LOAD_INSIDE:-} && ${MACHINE_LOCK:-0} != 1 ]]; then
  export TESTS_AT_LOAD_INSIDE=1
  if [[ $(id -u) == 0 ]]; then
    exec unshare --ipc bash "$0" "$build" "$runs" "$cores"
  fi
  exec unshare --user --map-current-user --ipc bash "$0" "$build" "$runs" "$cores"
fi

jack_tests=${JACK_TESTS:-"tests/platform/test_platform *Jack*
tests/engine/test_engine *Jack*
tests/engine/test_engine_ui *Jack*
tests/document/test_document *Jack*"}
probe_tests=${PROBE_TESTS:-"tests/vsthost/test_vsthost *Probe*"}
window_tests=${WINDOW_TESTS:-"tests/shell/test_shell_ui *EditorWindow*:*TallPluginWindow*:PluginWindowQuestionsTest.*:EffectWindowsTest.*
tests/shell/windows/test_shell_windows_ui *
tests/vsthost/test_vsthost_ui VstWindowTest.*"}

dir=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap finish EXIT

# Takes the lock as libjack does (made with one owner allowed where no process has made it yet) and
# holds it until it is killed.
python3 -c '
import ctypes, os, signal, sys
libc = ctypes.CDLL(None, use_errno=True)
class Sembuf(ctypes.Structure):
    _fields_ = [("num", ctypes.c_ushort), ("op", ctypes.c_short), ("flags", ctypes.c_short)]
key, create, exclusive, undo = 0x282929, 0o1000, 0o2000, 0x1000
lock = libc.semget(key, 0, 0)
if lock < 0:
    lock = libc.semget(key, 1, create | exclusive | 0o666)
    if lock >= 0:
        libc.semop(lock, ctypes.byref(Sembuf(0, 1, 0)), 1)
    else:
        lock = libc.semget(key, 0, 0)
if lock < 0 or libc.semop(lock, ctypes.byref(Sembuf(0, -1, undo)), 1) != 0:
    sys.exit("cannot take JACK'"'"'s registry lock: " + os.strerror(ctypes.get_errno()))
print("held", flush=True)
signal.pause()
' >"$dir/lock" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -qs held "$dir/lock" && break
  sleep 0.1
done
grep -qs held "$dir/lock" || { cat "$dir/lock"; exit 1; }

for core in ${cores//,/ }; do
  taskset -c "$core" bash -c 'while :; do :; done' &
  pids+=($!)
done

# loop NAME TESTS: runs every "<program> <filter>" line of TESTS once a run, RUNS times; a run fails
# when one of them fails or does not end within 30 minutes.
loop() {
  local name=$1 tests=$2 run start ok program filter log status
  for ((run = 1; run <= runs; ++run)); do
    start=$EPOCHREALTIME
    ok=1
    while read -r program filter; do
      log="$dir/$name-$run-$(basename "$program").log"
      status=0
      QT_QPA_PLATFORM=offscreen taskset -c "$cores" timeout 1800 "$build/$program" \
        --gtest_filter="$filter" >"$log" 2>&1 || status=$?
      if ((status == 0)); then
        rm -f "$log"
      else
        ok=0
        echo "== $name run $run: $program --gtest_filter='$filter' failed (status $status):"
        grep -E -A 20 'Failure|exception' "$log" | head -n 60 || tail -n 30 "$log"
        grep -E '^\[  FAILED' "$log" || true
      fi
    done <<<"$tests"
    echo "$ok $(bc <<<"$EPOCHREALTIME - $start")" >>"$dir/$name.runs"
  done
}

# The machine's load (the mean over a minute) once a minute, for the figures at the end.
(
  trap 'kill $pause 2>/dev/null; exit' TERM
  while :; do
    cut -d' ' -f1 /proc/loadavg >>"$dir/load"
    sleep 60 &
    pause=$!
    wait $pause
  done
) &
pids+=($!)

started=$EPOCHREALTIME
loops=()
loop jack "$jack_tests" &
loops+=($!)
loop probe "$probe_tests" &
loops+=($!)
loop window "$window_tests" &
loops+=($!)
wait "${loops[@]}"

echo "three loops on cores $cores with a busy loop on each, beside a held JACK registry lock:" \
  "$(bc <<<"($EPOCHREALTIME - $started) / 60" | cut -d. -f1) minutes," \
  "$(awk '{ sum += $1; if ($1 > most) most = $1 } END { printf "the machine'"'"'s load %.1f on average, %.1f at most", sum / NR, most }' "$dir/load")"
for name in jack probe window; do
  awk -v name="$name" '{ n++; failed += !$1; sum += $2; if ($2 > slowest) slowest = $2 }
    END { printf "%-6s %d runs, %d failed, a run %.0f s on average, %.0f s at most\n", name, n, failed, sum / n, slowest }' \
    "$dir/$name.runs"
done
rm -rf "$dir"
