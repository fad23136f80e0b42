#!/usr/bin/env bash
# Builds the loader's fuzz target (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it
# on the kept corpus for about a minute, or for the seconds given as the first argument. Inputs it
# finds go to a scratch folder; a crash leaves its input in the build folder and fails the run.
#   fuzz/run-short.sh [SECONDS]        M264_FUZZ_BUILD overrides the build folder (build/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${M264_FUZZ_BUILD:-$root/build/fuzz}
seconds=${1:-60}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DM264_FUZZ=ON -DM264_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_load >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/fuzz/artifacts"
echo "fuzz_load: ${seconds}s on $(ls "$root/fuzz/corpus/load" | wc -l) corpus inputs"
log=$build/fuzz/run-short.log
status=0
"$build/fuzz/fuzz_load" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/fuzz/load.dict" -artifact_prefix="$build/fuzz/artifacts/" -print_final_stats=1 \
    "$scratch" "$root/fuzz/corpus/load" >"$log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_load: FAILED (status $status); the input is in $build/fuzz/artifacts/"
    exit 1
fi
echo "fuzz_load: no failure"
