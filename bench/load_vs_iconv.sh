#!/usr/bin/env bash
# Loading a generated selection file of N entities (default 1,000,000) against iconv converting the
# same file to UTF-16LE, in the same run; then the loader's peak memory against the file's size.
# The two commands take turns, run by run, and the medians are compared: this machine's speed drifts
# over seconds, and runs of one command in a block would each meet a different phase of it.
# Goals: the load takes at most 1.5 times iconv's time, and its peak memory stays under 5x the file.
#   bench/load_vs_iconv.sh [BUILD]     BUILD: a build configured with -DM264_BENCH=ON (build/bench)
#   N=200000 RUNS=5 bench/load_vs_iconv.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
n=${N:-1000000}
runs=${RUNS:-15}
gen=$build/bench/gen_selection
load=$build/bench/bench_load
for tool in "$gen" "$load" iconv /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$gen" "$n" "$tmp/sel_cp932.txt"
"$gen" "$n" "$tmp/sel_utf8.txt" --utf8

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
quartiles() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f-%.3f", v[int((NR + 3) / 4)] / 1e9, v[int((3 * NR + 1) / 4)] / 1e9 }'; }

for enc in cp932 utf8; do
    file=$tmp/sel_$enc.txt
    from=CP932
    [ $enc = utf8 ] && from=UTF-8
    bytes=$(stat -c %s "$file")
    echo "== $n entities, $enc, $((bytes / 1024 / 1024)) MiB, $runs runs each, taking turns"
    # One of each first, unmeasured, so that both find the file in the cache.
    iconv -f $from -t UTF-16LE "$file" >/dev/null
    "$load" --once "$file" >/dev/null
    : >"$tmp/iconv.ns"
    : >"$tmp/load.ns"
    for ((r = 1; r <= runs; r++)); do
        t0=$(now)
        iconv -f $from -t UTF-16LE "$file" >/dev/null
        t1=$(now)
        "$load" --once "$file" >/dev/null
        t2=$(now)
        echo $((t1 - t0)) >>"$tmp/iconv.ns"
        echo $((t2 - t1)) >>"$tmp/load.ns"
    done
    iconv_s=$(median <"$tmp/iconv.ns" | awk '{ printf "%.3f", $1 / 1e9 }')
    load_s=$(median <"$tmp/load.ns" | awk '{ printf "%.3f", $1 / 1e9 }')
    rss_kb=$(/usr/bin/time -v "$load" --once "$file" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { print $2 + 0 }')
    echo "middle half of the runs: iconv $(quartiles <"$tmp/iconv.ns") s, load $(quartiles <"$tmp/load.ns") s"
    awk -v l="$load_s" -v i="$iconv_s" -v r="$rss_kb" -v b="$bytes" 'BEGIN {
        printf "load %.3f s, iconv %.3f s (medians): %.2fx iconv (goal <= 1.5)\n", l, i, l / i
        printf "peak memory %.1f MiB for a %.1f MiB file: %.2fx (goal < 5)\n", r / 1024, b / 1048576, r * 1024 / b
    }'
done
