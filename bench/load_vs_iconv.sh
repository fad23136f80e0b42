#!/usr/bin/env bash
# Loading a generated selection file of N entities (default 1,000,000) against iconv converting the
# same file to UTF-16LE, in the same run; then the loader's peak memory against the file's size.
# Goals: the load takes at most 1.5 times iconv's time, and its peak memory stays under 5x the file.
#   bench/load_vs_iconv.sh [BUILD]     BUILD: a build configured with -DM264_BENCH=ON (build/bench)
#   N=200000 RUNS=5 bench/load_vs_iconv.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
n=${N:-1000000}
runs=${RUNS:-10}
gen=$build/bench/gen_selection
load=$build/bench/bench_load
for tool in "$gen" "$load" hyperfine iconv /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$gen" "$n" "$tmp/sel_cp932.txt"
"$gen" "$n" "$tmp/sel_utf8.txt" --utf8

# mean seconds of a command in hyperfine's CSV: command,mean,stddev,median,user,system,min,max
mean() { awk -F, -v row="$2" 'NR == row + 1 { print $2 }' "$1"; }

for enc in cp932 utf8; do
    file=$tmp/sel_$enc.txt
    from=CP932
    [ $enc = utf8 ] && from=UTF-8
    bytes=$(stat -c %s "$file")
    echo "== $n entities, $enc, $((bytes / 1024 / 1024)) MiB"
    hyperfine --warmup 1 --runs "$runs" --style basic --export-csv "$tmp/$enc.csv" \
        -n "iconv -f $from -t UTF-16LE" "iconv -f $from -t UTF-16LE '$file' >/dev/null" \
        -n "load" "'$load' --once '$file'"
    iconv_s=$(mean "$tmp/$enc.csv" 1)
    load_s=$(mean "$tmp/$enc.csv" 2)
    rss_kb=$(/usr/bin/time -v "$load" --once "$file" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { print $2 + 0 }')
    awk -v l="$load_s" -v i="$iconv_s" -v r="$rss_kb" -v b="$bytes" 'BEGIN {
        printf "load %.3f s, iconv %.3f s: %.2fx iconv (goal <= 1.5)\n", l, i, l / i
        printf "peak memory %.1f MiB for a %.1f MiB file: %.2fx (goal < 5)\n", r / 1024, b / 1048576, r * 1024 / b
    }'
done
