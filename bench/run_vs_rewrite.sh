#!/usr/bin/env bash
# What `jgdata run` costs over `jgdata rewrite`: on a generated selection of N entities, `jgdata run
# SELECTION -- cat` (the stream written to cat and built back from its output) against `jgdata
# rewrite` of the file and `jgdata build` of the stream from a file, which write the same command
# file; and a program that writes 200 MB of blank lines before it passes the stream on (no
# deadlock; what jgdata holds of it). The commands take turns, run by run, on fresh copies of the
# selection; their medians are compared; peak resident memory of each from /usr/bin/time.
#
# Usage: bench/run_vs_rewrite.sh [N]     (N defaults to 1000000)
# Environment: M264_BENCH_BUILD_DIR (default build/bench), M264_BENCH_RUNS (default 5).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
n=${1:-1000000}
case $n in *[!0-9]* | '') echo "usage: $0 [N]" >&2; exit 2 ;; esac
runs=${M264_BENCH_RUNS:-5}
build=${M264_BENCH_BUILD_DIR:-$root/build/bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DM264_BENCH=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target jgdata gen_selection >/dev/null
jgdata=$build/src/tools/jgdata
gen=$build/bench/gen_selection

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
selection=$work/selection.txt
"$gen" "$n" "$selection" >/dev/null
"$jgdata" entities "$selection" >"$work/stream.jsonl"

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure NAME COMMAND...: one run of COMMAND on a fresh copy of the selection, $work/copy.txt; wall
# time by the clock around it, CPU time (user + system, the children's included) and peak memory
# of jgdata by /usr/bin/time; its notes (blocks not written) are dropped.
measure() {
    local name=$1 t0 t1
    shift
    cp "$selection" "$work/copy.txt"
    t0=$(now)
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$@" 2>/dev/null
    t1=$(now)
    echo $((t1 - t0)) >>"$work/$name.ns"
    awk '{ print ($1 + $2) * 1000 }' "$work/time.txt" >>"$work/$name.cpu"
    awk '{ print $3 }' "$work/time.txt" >>"$work/$name.kb"
}
# 200 MB of lines of 1023 blanks before the rest of the stream, which build passes over.
big='IFS= read -r l; printf "%s\n" "$l"; yes "$(printf "%1023s" "")" | head -c 209715200; cat'

commands=(rewrite build run-cat run-200MB)
for c in "${commands[@]}"; do : >"$work/$c.ns"; : >"$work/$c.cpu"; : >"$work/$c.kb"; done
"$jgdata" rewrite "$selection" "$work/rewritten.txt"
for ((r = 0; r <= runs; r++)); do
    measure rewrite "$jgdata" rewrite "$work/copy.txt" "$work/out.txt"
    measure build "$jgdata" build "$work/stream.jsonl" "$work/out.txt"
    measure run-cat "$jgdata" run "$work/copy.txt" -- cat
    cmp -s "$work/rewritten.txt" "$work/copy.txt" || echo "note: run -- cat wrote other bytes than rewrite" >&2
    measure run-200MB "$jgdata" run "$work/copy.txt" -- sh -c "$big"
    cmp -s "$work/rewritten.txt" "$work/copy.txt" || echo "note: run of 200 MB wrote other bytes than rewrite" >&2
    # The first round only warms the cache.
    [ "$r" = 0 ] && for c in "${commands[@]}"; do : >"$work/$c.ns"; : >"$work/$c.cpu"; : >"$work/$c.kb"; done
done

declare -A ms cpu kb
for c in "${commands[@]}"; do
    ms[$c]=$(median <"$work/$c.ns" | awk '{ printf "%.1f", $1 / 1e6 }')
    cpu[$c]=$(median <"$work/$c.cpu" | awk '{ printf "%.0f", $1 }')
    kb[$c]=$(sort -n "$work/$c.kb" | tail -1)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

printf 'selection            %d entities, %s bytes (CP932)\n' "$n" "$(stat -c %s "$selection")"
printf 'entity stream        %d lines, %s bytes\n' "$(wc -l <"$work/stream.jsonl")" "$(stat -c %s "$work/stream.jsonl")"
printf 'load average         %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'runs                 %d (medians below; memory: the largest peak)\n' "$runs"
printf '%-28s %10s %10s %12s\n' '' 'wall ms' 'CPU ms' 'peak KiB'
for c in "${commands[@]}"; do
    printf '%-28s %10s %10s %12s\n' "jgdata $c" "${ms[$c]}" "${cpu[$c]}" "${kb[$c]}"
done
printf '%-28s %9sx %9sx\n' 'run -- cat / rewrite' "$(ratio "${ms[run-cat]}" "${ms[rewrite]}")" "$(ratio "${cpu[run-cat]}" "${cpu[rewrite]}")"
printf '%-28s %9sx %9sx\n' 'run -- cat / build' "$(ratio "${ms[run-cat]}" "${ms[build]}")" "$(ratio "${cpu[run-cat]}" "${cpu[build]}")"
