#!/usr/bin/env bash
# Builds one fuzz target (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it from its
# kept corpus for about a minute, or for the seconds given: `load` feeds arbitrary bytes to the
# loader and the record reader, `roundtrip` loads, writes back and loads again. Inputs it finds go
# to a scratch folder; a failure leaves its input in the build folder and fails the run.
#   fuzz/run-short.sh load|roundtrip [SECONDS]     M264_FUZZ_BUILD overrides the build folder (build/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${M264_FUZZ_BUILD:-$root/build/fuzz}
target=${1:?usage: fuzz/run-short.sh load|roundtrip [SECONDS]}
seconds=${2:-60}
case $target in
    load) max_len=8192 timeout=10 ;;
    roundtrip) max_len=4096 timeout=30 ;;
    *) echo "fuzz/run-short.sh: no target '$target' (load or roundtrip)" >&2; exit 2 ;;
esac
corpus=$root/fuzz/corpus/$target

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
echo "fuzz_$target: ${seconds}s from $(ls "$corpus" | wc -l) corpus inputs"
status=0
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
    -rss_limit_mb=2048 -dict="$root/fuzz/load.dict" -artifact_prefix="$build/fuzz/artifacts/$target-" \
    -print_final_stats=1 "$scratch/new" "$corpus" >"$log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$target: FAILED (status $status); the input is in $build/fuzz/artifacts/"
    exit 1
fi
echo "fuzz_$target: no failure"
