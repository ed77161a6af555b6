# Sourced by the JACK benchmarks (not run on its own): starts `jackd -d dummy` at 44.1 kHz with
# $period-frame periods under a name of its own, waits until it answers, and makes it the default
# server of what runs after. $bench_dir is a temporary folder for the benchmark (the server's
# output goes to jackd.log in it); the server stops and the folder goes when the script exits.
bench_dir=$(mktemp -d)
jack_name="sonwick-bench-$$"
jackd --no-realtime --name "$jack_name" -d dummy -r 44100 -p "$period" >"$bench_dir/jackd.log" 2>&1 &
jack_pid=$!
trap 'kill -TERM $jack_pid 2>/dev/null; wait $jack_pid 2>/dev/null; rm -rf "$bench_dir"' EXIT
export JACK_DEFAULT_SERVER=$jack_name JACK_NO_START_SERVER=1
for _ in $(seq 100); do
  jack_lsp >/dev/null 2>&1 && break
  sleep 0.1
done
