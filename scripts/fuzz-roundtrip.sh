#!/usr/bin/env bash
# Builds the round-trip fuzz target (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# it for about a minute, or for the seconds given as the first argument: first once over the kept
# corpus, then fuzzing from it. New inputs go to a scratch folder; a failure leaves its input in
# the build folder and fails the run.
#   scripts/fuzz-roundtrip.sh [SECONDS]      M264_FUZZ_BUILD overrides the build folder (build/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${M264_FUZZ_BUILD:-$root/build/fuzz}
seconds=${1:-60}
corpus=$root/fuzz/corpus/roundtrip

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DM264_FUZZ=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_roundtrip >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The target's own files go to the scratch folder too.
export TMPDIR=$scratch
# The library is built without -fno-sanitize-recover: a report must still end the run.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$scratch/new" "$build/fuzz/artifacts"
log=$build/fuzz/fuzz-roundtrip.log
echo "fuzz_roundtrip: ${seconds}s from $(ls "$corpus" | wc -l) corpus inputs"
status=0
"$build/fuzz/fuzz_roundtrip" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=2048 \
    -dict="$root/fuzz/load.dict" -artifact_prefix="$build/fuzz/artifacts/roundtrip-" -print_final_stats=1 \
    "$scratch/new" "$corpus" >"$log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_roundtrip: FAILED (status $status); the input is in $build/fuzz/artifacts/"
    exit 1
fi
echo "fuzz_roundtrip: no failure"
