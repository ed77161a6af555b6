# Sourced by the benchmarks that time our processing against a sox effect (not run on its own).
# Both sides of a comparison run on the same single core (BENCH_CPU, else the last core the
# script may use), so that a loaded machine moves them alike instead of one of them landing on a
# busy core or migrating mid-run; the runs alternate, ours then sox's, so that each pair sees the
# same page-cache state and the same load, and the ratio reported is the median of the pairs'.
core=${BENCH_CPU:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}

# CPU seconds (user + system) of one command and its children, run on that core.
cpu() { python3 "$(dirname "${BASH_SOURCE[0]}")/pinned_cpu.py" "$core" "$@"; }

# paired RUNS OURS... -- SOX...: RUNS alternating pairs; prints "best-ours best-sox median-ratio".
paired() {
  local runs=$1; shift
  local ours=() soxs=()
  while [[ $1 != -- ]]; do ours+=("$1"); shift; done
  shift
  local o s pairs=()
  for ((k = 0; k < runs; ++k)); do
    o=$(cpu "${ours[@]}")
    s=$(cpu "$@")
    pairs+=("$o $s")
  done
  printf '%s\n' "${pairs[@]}" | python3 -c 'import statistics, sys
pairs = [tuple(map(float, line.split())) for line in sys.stdin if line.strip()]
ratios = [o / s for o, s in pairs if s > 0]
print("%.3f %.3f %.3f" % (min(o for o, _ in pairs), min(s for _, s in pairs),
                          statistics.median(ratios) if ratios else 0))'
}
