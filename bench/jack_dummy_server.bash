# Sourced by the JACK benchmarks (not run on its own): starts `jackd -d dummy` at 44.1 kHz with
# $period-frame periods under a name of its own, waits until it answers, and makes it the default
# server of what runs after. $bench_dir is a temporary folder for the benchmark (the server's
# output goes to jackd.log in it); the server stops and the folder goes when the script exits.
bench_dir=$(mktemp -d)
jack_name="sonwick-bench-$$"
# With jack_sync=1 the server waits for every client in every period, as the tests' servers do:
# a late client then delays the period instead of having it skipped.
sync_args=()
[[ ${jack_sync:-0} == 1 ]] && sync_args=(--sync --timeout 20000)
jackd --no-realtime "${sync_args[@]}" --name "$jack_name" -d dummy -r 44100 -p "$period" >"$bench_dir/jackd.log" 2>&1 &
jack_pid=$!
trap 'kill -TERM $jack_pid 2>/dev/null; wait $jack_pid 2>/dev/null; rm -rf "$bench_dir"' EXIT
export JACK_DEFAULT_SERVER=$jack_name JACK_NO_START_SERVER=1
for _ in $(seq 100); do
  jack_lsp >/dev/null 2>&1 && break
  sleep 0.1
done
