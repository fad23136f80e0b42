#!/usr/bin/env bash
# Writing the command file of a 1,000,000-entity store (S_Init, S_EntAll, SaveTempFile; the store
# is built in memory beforehand and not timed) against `iconv -f UTF-16LE -t CP932` over a file
# holding the same text, in the same run. Wall-clock and processor time, medians of several runs.
#
# Usage: bench/write_vs_iconv.sh [--utf8]      (--utf8: the command file as UTF-8, iconv to UTF-8)
# Environment: M264_BENCH_BUILD_DIR (default build/bench), M264_BENCH_RUNS (default 5).
# Goal: the write takes at most 1.5 times as long as iconv.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
utf8=
to=CP932
case "${1:-}" in
    '') ;;
    --utf8) utf8=--utf8 to=UTF-8 ;;
    *) echo "usage: $0 [--utf8]" >&2; exit 2 ;;
esac
runs=${M264_BENCH_RUNS:-5}
build=${M264_BENCH_BUILD_DIR:-$root/build/bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DM264_BENCH=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target bench_write >/dev/null
bench=$build/bench/bench_write

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/JWC_TEMP.TXT

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The same text as the command file, in UTF-16LE, for iconv to encode.
"$bench" --once "$out" $utf8 >/dev/null
if [ -n "$utf8" ]; then
    tail -c +4 "$out" | iconv -f UTF-8 -t UTF-16LE >"$work/utf16.txt"
else
    iconv -f CP932 -t UTF-16LE "$out" >"$work/utf16.txt"
fi

: >"$work/write.ms"
: >"$work/write.cpu"
: >"$work/iconv.ns"
: >"$work/iconv.cpu"
for ((r = 1; r <= runs; r++)); do
    "$bench" --once "$out" $utf8 >"$work/once.txt"
    awk '{ print $1 }' "$work/once.txt" >>"$work/write.ms"
    awk '{ print $2 }' "$work/once.txt" >>"$work/write.cpu"

    t0=$(now)
    /usr/bin/time -f '%U %S' -o "$work/time.txt" iconv -f UTF-16LE -t "$to" "$work/utf16.txt" >"$work/back.txt"
    t1=$(now)
    echo $((t1 - t0)) >>"$work/iconv.ns"
    awk '{ print ($1 + $2) * 1000 }' "$work/time.txt" >>"$work/iconv.cpu"
done

cmp -s "$out" <( [ -n "$utf8" ] && printf '\xEF\xBB\xBF'; cat "$work/back.txt") ||
    echo "note: iconv's output differs from the command file" >&2

write_ms=$(median <"$work/write.ms")
write_cpu=$(median <"$work/write.cpu")
iconv_ms=$(median <"$work/iconv.ns" | awk '{ printf "%.1f", $1 / 1e6 }')
iconv_cpu=$(median <"$work/iconv.cpu")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
time_ratio=$(ratio "$write_ms" "$iconv_ms")
cpu_ratio=$(ratio "$write_cpu" "$iconv_cpu")

printf 'command file         %d lines, %s bytes (%s)\n' "$(wc -l <"$out")" "$(stat -c %s "$out")" "$to"
printf 'UTF-16LE file        %s bytes\n' "$(stat -c %s "$work/utf16.txt")"
printf 'load average         %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'runs                 %d (medians below)\n' "$runs"
printf '%-36s %10s %10s\n' '' 'wall ms' 'CPU ms'
printf '%-36s %10s %10s\n' "iconv -f UTF-16LE -t $to" "$iconv_ms" "$iconv_cpu"
printf '%-36s %10s %10s\n' 'S_EntAll + SaveTempFile' "$write_ms" "$write_cpu"
printf '%-36s %9sx %9sx   (goal <= 1.5)\n' 'write / iconv' "$time_ratio" "$cpu_ratio"
awk -v t="$time_ratio" 'BEGIN { print ((t <= 1.5) ? "goal met" : "goal MISSED") }'
