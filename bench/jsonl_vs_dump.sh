#!/usr/bin/env bash
# What a script pays for the entity stream: on a generated selection of N entities, `jgdata entities`
# against `jgdata dump` of the same file, and `jgdata build` of that stream against `jgdata rewrite`
# of the file, which write the same command file; and `jgdata build` of the same stream as a Python
# script writes it back (json.dumps with its default spacing, ", " and ": ", and ensure_ascii=False
# as docs/scripts.md shows) against the compact one. The five commands take turns, run by run, and
# their medians are compared; peak resident memory of each from /usr/bin/time.
#
# Usage: bench/jsonl_vs_dump.sh [N] [--utf8]     (N defaults to 1000000)
# Environment: M264_BENCH_BUILD_DIR (default build/bench), M264_BENCH_RUNS (default 5).
# Goals: entities at most 1.5 times dump's time; build at most 3 times rewrite's; build of the spaced
# stream at most 1.5 times build of the compact one.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
n=1000000
utf8=
encoding=CP932
for arg in "$@"; do
    case "$arg" in
        --utf8) utf8=--utf8 encoding=UTF-8 ;;
        *[!0-9]* | '') echo "usage: $0 [N] [--utf8]" >&2; exit 2 ;;
        *) n=$arg ;;
    esac
done
runs=${M264_BENCH_RUNS:-5}
build=${M264_BENCH_BUILD_DIR:-$root/build/bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DM264_BENCH=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target jgdata gen_selection >/dev/null
jgdata=$build/src/tools/jgdata
gen=$build/bench/gen_selection

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
selection=$work/selection.txt
"$gen" "$n" "$selection" $utf8 >/dev/null

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure NAME COMMAND...: one run of COMMAND, its standard output to $work/NAME.out; wall time by
# the clock around it, CPU time (user + system) and peak memory by /usr/bin/time.
measure() {
    local name=$1 t0 t1
    shift
    t0=$(now)
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$@" >"$work/$name.out"
    t1=$(now)
    echo $((t1 - t0)) >>"$work/$name.ns"
    awk '{ print ($1 + $2) * 1000 }' "$work/time.txt" >>"$work/$name.cpu"
    awk '{ print $3 }' "$work/time.txt" >>"$work/$name.kb"
}

commands=(dump entities rewrite build build-spaced)
# One of each first, unmeasured, so that all find their input in the cache; the stream build reads
# is the one entities wrote.
"$jgdata" dump "$selection" >/dev/null
"$jgdata" entities "$selection" >"$work/stream.jsonl"
"$jgdata" rewrite "$selection" "$work/rewritten.txt"
"$jgdata" build "$work/stream.jsonl" "$work/built.txt"
cmp -s "$work/rewritten.txt" "$work/built.txt" || echo "note: build's command file differs from rewrite's" >&2
python3 -c '
import json, sys
for line in sys.stdin:
    print(json.dumps(json.loads(line), ensure_ascii=False))' <"$work/stream.jsonl" >"$work/spaced.jsonl"
"$jgdata" build "$work/spaced.jsonl" "$work/built-spaced.txt"
cmp -s "$work/rewritten.txt" "$work/built-spaced.txt" || echo "note: build's command file of the spaced stream differs from rewrite's" >&2
for c in "${commands[@]}"; do : >"$work/$c.ns"; : >"$work/$c.cpu"; : >"$work/$c.kb"; done
for ((r = 1; r <= runs; r++)); do
    measure dump "$jgdata" dump "$selection"
    measure entities "$jgdata" entities "$selection"
    measure rewrite "$jgdata" rewrite "$selection" "$work/rewritten.txt"
    measure build "$jgdata" build "$work/stream.jsonl" "$work/built.txt"
    measure build-spaced "$jgdata" build "$work/spaced.jsonl" "$work/built-spaced.txt"
done

declare -A ms cpu kb
for c in "${commands[@]}"; do
    ms[$c]=$(median <"$work/$c.ns" | awk '{ printf "%.1f", $1 / 1e6 }')
    cpu[$c]=$(median <"$work/$c.cpu" | awk '{ printf "%.0f", $1 }')
    kb[$c]=$(sort -n "$work/$c.kb" | tail -1)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
entities_ratio=$(ratio "${ms[entities]}" "${ms[dump]}")
entities_cpu_ratio=$(ratio "${cpu[entities]}" "${cpu[dump]}")
build_ratio=$(ratio "${ms[build]}" "${ms[rewrite]}")
build_cpu_ratio=$(ratio "${cpu[build]}" "${cpu[rewrite]}")
spaced_ratio=$(ratio "${ms[build-spaced]}" "${ms[build]}")
spaced_cpu_ratio=$(ratio "${cpu[build-spaced]}" "${cpu[build]}")
spaced_rewrite_ratio=$(ratio "${ms[build-spaced]}" "${ms[rewrite]}")

printf 'selection            %d entities, %s bytes (%s)\n' "$n" "$(stat -c %s "$selection")" "$encoding"
printf 'entity stream        %d lines, %s bytes\n' "$(wc -l <"$work/stream.jsonl")" "$(stat -c %s "$work/stream.jsonl")"
printf 'spaced stream        %s bytes (as Python writes it back)\n' "$(stat -c %s "$work/spaced.jsonl")"
printf 'dump output          %s bytes\n' "$(stat -c %s "$work/dump.out")"
printf 'command file         %s bytes\n' "$(stat -c %s "$work/built.txt")"
printf 'load average         %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'runs                 %d (medians below; memory: the largest peak)\n' "$runs"
printf '%-28s %10s %10s %12s\n' '' 'wall ms' 'CPU ms' 'peak KiB'
for c in "${commands[@]}"; do
    printf '%-28s %10s %10s %12s\n' "jgdata $c" "${ms[$c]}" "${cpu[$c]}" "${kb[$c]}"
done
printf '%-28s %9sx %9sx   (goal <= 1.5)\n' 'entities / dump' "$entities_ratio" "$entities_cpu_ratio"
printf '%-28s %9sx %9sx   (goal <= 3)\n' 'build / rewrite' "$build_ratio" "$build_cpu_ratio"
printf '%-28s %9sx %9sx   (goal <= 1.5)\n' 'build spaced / build' "$spaced_ratio" "$spaced_cpu_ratio"
printf '%-28s %9sx\n' 'build spaced / rewrite' "$spaced_rewrite_ratio"
awk -v e="$entities_ratio" -v b="$build_ratio" -v s="$spaced_ratio" 'BEGIN {
    print ((e <= 1.5) ? "entities goal met" : "entities goal MISSED");
    print ((b <= 3) ? "build goal met" : "build goal MISSED");
    print ((s <= 1.5) ? "spaced build goal met" : "spaced build goal MISSED") }'
