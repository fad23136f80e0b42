#!/usr/bin/env bash
# Builds one fuzz target (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it from its
# kept corpus for about a minute, or for the seconds given: `load` feeds arbitrary bytes to the
# loader and the record reader, `roundtrip` loads, writes back and loads again, `stream` feeds
# arbitrary bytes to the entity stream's reader, `stream_roundtrip` carries a selection file through
# the stream, `float_text` holds FloatText and `float_of` FloatOf to the routines they replaced and
# to std::from_chars. Inputs it finds go to a scratch folder; a failure leaves its input in the build folder
# and fails the run.
#   fuzz/run-short.sh load|roundtrip|stream|stream_roundtrip|float_text|float_of [SECONDS]
#   M264_FUZZ_BUILD overrides the build folder (build/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${M264_FUZZ_BUILD:-$root/build/fuzz}
target=${1:?usage: fuzz/run-short.sh load|roundtrip|stream|stream_roundtrip|float_text|float_of [SECONDS]}
seconds=${2:-60}
corpora=("$root/fuzz/corpus/$target")
dict=$root/fuzz/load.dict
case $target in
    load) max_len=8192 timeout=10 ;;
    roundtrip) max_len=4096 timeout=30 ;;
    stream) max_len=8192 timeout=10 dict=$root/fuzz/stream.dict ;;
    # Selection files: its own kept inputs, and those of roundtrip.
    stream_roundtrip) max_len=4096 timeout=30 corpora+=("$root/fuzz/corpus/roundtrip") ;;
    # Doubles eight bytes each; fields and lines of numbers.
    float_text) max_len=1024 timeout=10 dict= ;;
    float_of) max_len=2048 timeout=10 dict=$root/fuzz/numbers.dict ;;
    *) echo "fuzz/run-short.sh: no target '$target' (load, roundtrip, stream, stream_roundtrip, float_text or float_of)" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DM264_FUZZ=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "fuzz_$target" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets' own temporary files go to the scratch folder too.
export TMPDIR=$scratch
# The library is built without -fno-sanitize-recover: a report must still end the run.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$scratch/new" "$build/fuzz/artifacts"
log=$build/fuzz/run-short-$target.log
echo "fuzz_$target: ${seconds}s from $(for c in "${corpora[@]}"; do ls "$c"; done | wc -l) corpus inputs"
status=0
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
    -rss_limit_mb=2048 ${dict:+-dict="$dict"} -artifact_prefix="$build/fuzz/artifacts/$target-" \
    -print_final_stats=1 "$scratch/new" "${corpora[@]}" >"$log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$target: FAILED (status $status); the input is in $build/fuzz/artifacts/"
    exit 1
fi
echo "fuzz_$target: no failure"
