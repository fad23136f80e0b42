#!/usr/bin/env bash
# The whole terminal program end to end (start, load, convert, write, exit): m264 --yes on a
# generated selection of N entities with many line solids, against iconv converting the same file
# to UTF-16LE in the same run, and m264's peak memory against the file's size.
#
# Usage: bench/m264_end_to_end.sh [N] [--utf8]     (N defaults to 1000000)
# Environment: M264_BENCH_BUILD_DIR (default build/bench), M264_BENCH_RUNS (default 5).
# Goals: median time at most 3 times iconv's; peak resident memory at most 3.5 times the file size.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
n=1000000
utf8=
for arg in "$@"; do
    case "$arg" in
        --utf8) utf8=--utf8 ;;
        *[!0-9]* | '') echo "usage: $0 [N] [--utf8]" >&2; exit 2 ;;
        *) n=$arg ;;
    esac
done
runs=${M264_BENCH_RUNS:-5}
build=${M264_BENCH_BUILD_DIR:-$root/build/bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DM264_BENCH=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target m264 gen_selection >/dev/null
m264=$build/src/app/m264
gen=$build/bench/gen_selection

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
selection=$work/selection.txt
"$gen" "$n" "$selection" $utf8 >/dev/null
size=$(stat -c %s "$selection")
if [ -n "$utf8" ]; then from=UTF-8; else from=CP932; fi

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/iconv.ns"
: >"$work/m264.ns"
: >"$work/iconv.cpu"
: >"$work/m264.cpu"
: >"$work/m264.kb"
# Wall time by the clock around each command; CPU time (user + system) and peak memory by
# /usr/bin/time, since on a shared machine the CPU time is the steadier of the two.
for ((r = 1; r <= runs; r++)); do
    t0=$(now)
    /usr/bin/time -f '%U %S' -o "$work/time.txt" iconv -f "$from" -t UTF-16LE "$selection" >/dev/null
    t1=$(now)
    echo $((t1 - t0)) >>"$work/iconv.ns"
    awk '{ print $1 + $2 }' "$work/time.txt" >>"$work/iconv.cpu"

    rm -rf "$work/run"
    mkdir "$work/run"
    cp "$selection" "$work/run/JWC_TEMP.TXT"
    t0=$(now)
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$m264" --yes --dir "$work/run" >"$work/m264.out"
    t1=$(now)
    echo $((t1 - t0)) >>"$work/m264.ns"
    awk '{ print $1 + $2 }' "$work/time.txt" >>"$work/m264.cpu"
    awk '{ print $3 }' "$work/time.txt" >>"$work/m264.kb"
done

solids=$(sed -n 's/^選択した線ソリッド数：//p' "$work/m264.out")
lines=$(wc -l <"$work/run/JWC_TEMP.TXT")
iconv_ms=$(median <"$work/iconv.ns" | awk '{ printf "%.1f", $1 / 1e6 }')
m264_ms=$(median <"$work/m264.ns" | awk '{ printf "%.1f", $1 / 1e6 }')
iconv_cpu=$(median <"$work/iconv.cpu" | awk '{ printf "%.0f", $1 * 1000 }')
m264_cpu=$(median <"$work/m264.cpu" | awk '{ printf "%.0f", $1 * 1000 }')
peak_kb=$(sort -n "$work/m264.kb" | tail -1)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
time_ratio=$(ratio "$m264_ms" "$iconv_ms")
cpu_ratio=$(ratio "$m264_cpu" "$iconv_cpu")
mem_ratio=$(awk -v k="$peak_kb" -v s="$size" 'BEGIN { printf "%.2f", k * 1024 / s }')

printf 'selection            %d entities, %d line solids, %s bytes (%s)\n' "$n" "$solids" "$size" "$from"
printf 'command file         %d lines\n' "$lines"
printf 'load average         %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'runs                 %d (medians below)\n' "$runs"
printf '%-28s %10s %10s\n' '' 'wall ms' 'CPU ms'
printf '%-28s %10s %10s\n' "iconv -f $from -t UTF-16LE" "$iconv_ms" "$iconv_cpu"
printf '%-28s %10s %10s\n' 'm264 --yes (end to end)' "$m264_ms" "$m264_cpu"
printf '%-28s %9sx %9sx   (goal <= 3)\n' 'm264 / iconv' "$time_ratio" "$cpu_ratio"
printf 'm264 peak memory             %s KiB, %sx the file size (goal <= 3.5)\n' "$peak_kb" "$mem_ratio"
awk -v t="$time_ratio" -v m="$mem_ratio" 'BEGIN {
    print ((t <= 3) ? "time goal met" : "time goal MISSED");
    print ((m <= 3.5) ? "memory goal met" : "memory goal MISSED") }'
