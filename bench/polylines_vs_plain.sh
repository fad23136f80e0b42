#!/usr/bin/env bash
# `jgdata rewrite --polylines` against `jgdata rewrite` of the same curve-heavy selection: N curves of
# three lines each among N circles, so that most of the output is held back and written curve by
# curve. The two commands take turns, run by run, and their medians are compared.
#
# Usage: bench/polylines_vs_plain.sh [N]     (N defaults to 100000)
# Environment: M264_BENCH_BUILD_DIR (default build/bench), M264_BENCH_RUNS (default 9).
# Goal: the polyline output takes at most 1.2 times as long as the plain one.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
n=${1:-100000}
runs=${M264_BENCH_RUNS:-9}
build=${M264_BENCH_BUILD_DIR:-$root/build/bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DM264_BENCH=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target jgdata >/dev/null
jgdata=$build/src/tools/jgdata

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
selection=$work/curves.txt
awk -v n="$n" 'BEGIN {
    srand(7)
    print "lg0 2"; print "ly0 2"
    for (i = 0; i < n; i++) {
        x = rand() * 1000; y = rand() * 1000
        printf "ci %.4f %.4f %.3f\n", x, y, 1 + rand() * 50
        print "pl"
        printf "%.4f %.4f %.4f %.4f\n", x, y, x + 10.25, y + 3.5
        printf "%.4f %.4f %.4f %.4f\n", x + 10.25, y + 3.5, x + 20.125, y - 1.75
        printf "%.4f %.4f %.4f %.4f\n", x + 20.125, y - 1.75, x + 33.5, y + 8.0625
        print "#"
    } }' >"$selection"

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/plain.ns"
: >"$work/poly.ns"
for ((r = 1; r <= runs; r++)); do
    t0=$(now)
    "$jgdata" rewrite "$selection" "$work/plain.txt"
    t1=$(now)
    "$jgdata" rewrite "$selection" "$work/poly.txt" --polylines
    t2=$(now)
    echo $((t1 - t0)) >>"$work/plain.ns"
    echo $((t2 - t1)) >>"$work/poly.ns"
done
plain_ms=$(median <"$work/plain.ns" | awk '{ printf "%.1f", $1 / 1e6 }')
poly_ms=$(median <"$work/poly.ns" | awk '{ printf "%.1f", $1 / 1e6 }')
ratio=$(awk -v a="$poly_ms" -v b="$plain_ms" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
printf 'selection            %d curves of 3 lines among %d circles, %s bytes\n' "$n" "$n" "$(stat -c %s "$selection")"
printf 'load average         %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'runs                 %d (medians below)\n' "$runs"
printf '%-32s %10s\n' 'jgdata rewrite' "$plain_ms ms"
printf '%-32s %10s\n' 'jgdata rewrite --polylines' "$poly_ms ms"
printf '%-32s %9sx   (goal <= 1.2)\n' 'polylines / plain' "$ratio"
awk -v t="$ratio" 'BEGIN { print ((t <= 1.2) ? "goal met" : "goal MISSED") }'
