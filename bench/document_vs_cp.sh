#!/usr/bin/env bash
# A document on a 1-hour stereo 16-bit WAV, once with a 16-bit work copy and once with a float one
# (the program's default): opening with the peak cache built, as a ratio to `sox in.wav -n stat`;
# deleting one second in the middle (with its undo step) and undoing it, pasting one second into
# the middle (inserted, with its undo step) and undoing that, and saving, each as a ratio to `cp`
# of the work copy (the save also to `cp` followed by `sync`, since a save is flushed to disk
# before it replaces the file); and the peak memory of the run. Times are medians of RUNS.
# Targets: open <= 0.5 x sox; the paste <= 0.45 x cp; delete, undo and save <= 1.5 x cp; memory
# under 150 MB.
set -euo pipefail
build=${1:-build}
wavedoc="$build/tests/tools/wavedoc"
[[ -x "$wavedoc" ]] || { echo "wavedoc not built in $build"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
minutes=${MINUTES:-60}
runs=${RUNS:-5}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -D -r 44100 -c 2 -n -b 16 -e signed-integer "$dir/in.wav" synth $((minutes * 60)) sine 440 sine 660
cp "$dir/in.wav" "$dir/work16.raw"
# A float work copy is twice the size of the file: cp is measured on a file of that size.
head -c $(($(stat -c %s "$dir/in.wav") * 2)) /dev/zero >"$dir/work32.raw"

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

soxes=()
for _ in $(seq "$runs"); do soxes+=("$(seconds sox "$dir/in.wav" -n stat)"); done
sox_time=$(median "${soxes[@]}")
echo "${minutes} min stereo 16-bit, medians of ${runs} runs; sox stat ${sox_time}s"

for bits in 16 32; do
  opens=() deletes=() undos=() inserts=() uninserts=() saves=() cps=() syncs=() rss=0
  work="$dir/work$bits.raw"
  for _ in $(seq "$runs"); do
    rm -rf "$dir/w" "$dir/out.wav"; mkdir "$dir/w"
    out=$("$wavedoc" "$dir/in.wav" "$dir/w" "$dir/out.wav" $((bits == 32 ? 32 : 0)))
    opens+=("$(awk '/^open/ {print $2}' <<<"$out")")
    deletes+=("$(awk '/^delete/ {print $2}' <<<"$out")")
    undos+=("$(awk '/^undo / {print $2}' <<<"$out")")
    inserts+=("$(awk '/^insert/ {print $2}' <<<"$out")")
    uninserts+=("$(awk '/^undo-insert/ {print $2}' <<<"$out")")
    saves+=("$(awk '/^save/ {print $2}' <<<"$out")")
    rss=$(awk '/^rss/ {print $2}' <<<"$out")
    rm -f "$dir"/in.wgxf
    cmp -s "$dir/in.wav" "$dir/out.wav" || { echo "saved file differs from the original ($bits-bit work copy)"; exit 1; }
    cps+=("$(seconds cp "$work" "$dir/copy.raw")"); rm -f "$dir/copy.raw"
    syncs+=("$(seconds sh -c "cp '$work' '$dir/copy.raw' && sync '$dir/copy.raw'")"); rm -f "$dir/copy.raw"
  done
  open=$(median "${opens[@]}") delete=$(median "${deletes[@]}") undo=$(median "${undos[@]}")
  insert=$(median "${inserts[@]}") uninsert=$(median "${uninserts[@]}")
  save=$(median "${saves[@]}") cp_time=$(median "${cps[@]}") sync_time=$(median "${syncs[@]}")
  echo "-- ${bits}-bit work copy; cp ${cp_time}s, cp+sync ${sync_time}s"
  echo "open with peak cache: ${open}s, ratio to sox $(ratio "$open" "$sox_time") (target <= 0.5)"
  echo "delete 1 s in the middle: ${delete}s, ratio to cp $(ratio "$delete" "$cp_time") (target <= 1.5)"
  echo "undo it: ${undo}s, ratio to cp $(ratio "$undo" "$cp_time") (target <= 1.5)"
  echo "paste 1 s into the middle: ${insert}s, ratio to cp $(ratio "$insert" "$cp_time") (target <= 0.45)"
  echo "undo the paste: ${uninsert}s, ratio to cp $(ratio "$uninsert" "$cp_time") (target <= 1.5)"
  echo "save: ${save}s, ratio to cp $(ratio "$save" "$cp_time"), to cp+sync $(ratio "$save" "$sync_time") (target <= 1.5)"
  echo "peak memory: ${rss} KB (target < 153600 KB)"
done
