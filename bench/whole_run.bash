# Sourced by the benchmarks that time a whole job (not run on its own): whole_run CMD... runs the
# command and prints the seconds from its start to its end, then what the command printed, so the
# job as a user waits for it stands beside the step the program timed inside.
whole_run() {
  local start end out
  start=$(date +%s.%N)
  out=$("$@")
  end=$(date +%s.%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $out"
}
