#!/usr/bin/env bash
# Installs what is missing, then builds and tests every target: the native Linux build (and its
# tests once more with the library's helper threads off, and its programs with each allocation,
# anonymous mapping or thread start failed in turn), the Windows build with its tests under
# Wine, the Linux builds under AddressSanitizer and under ThreadSanitizer, and a short run of each
# fuzz target over its kept corpus. Each step runs even when an earlier one failed (all but
# the installation), so one run shows every fault; the summary at the end lists each step and
# ctest's closing lines, and the exit status is non-zero when any step failed.
#
# A step is one line in the list below: `step NAME COMMAND...`.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
logs=$root/build/test-all
mkdir -p "$logs"

names=()
results=()
failed=0
failed_steps=

# Runs a step, its output shown and kept in build/test-all/NAME.log.
step() {
    local name=$1
    shift
    local start=$SECONDS status
    names+=("$name")
    echo
    echo "=== $name: $*"
    "$@" 2>&1 | tee "$logs/$name.log"
    status=${PIPESTATUS[0]}
    local took=$((SECONDS - start))
    if [ "$status" = 0 ]; then
        results+=("$(printf '%-12s passed  %4ds' "$name" "$took")")
    else
        results+=("$(printf '%-12s FAILED  %4ds  (status %s, log %s)' "$name" "$took" "$status" "$logs/$name.log")")
        failed=1
        failed_steps+=" $name "
    fi
    return "$status"
}

# Configure, build and test one CMake preset.
preset() {
    cmake --preset "$1" && cmake --build --preset "$1" && ctest --preset "$1"
}

step deps bash scripts/install-deps.sh || {
    echo "test-all: the tools could not be installed" >&2
    exit 1
}
step linux preset linux
# The linux build's tests again with every helper thread of the library off.
step no-helpers env M264_HELPER_THREADS=0 ctest --preset linux
step alloc-failure bash scripts/test-alloc-failure.sh
step windows preset windows
step asan bash scripts/test-asan.sh
step tsan bash scripts/test-tsan.sh
step fuzz-load bash fuzz/run-short.sh load
step fuzz-roundtrip bash fuzz/run-short.sh roundtrip
step fuzz-stream bash fuzz/run-short.sh stream
step fuzz-stream-roundtrip bash fuzz/run-short.sh stream_roundtrip
step fuzz-float-text bash fuzz/run-short.sh float_text
step fuzz-float-of bash fuzz/run-short.sh float_of

echo
echo "=== summary"
for r in "${results[@]}"; do echo "$r"; done
# ctest's closing lines per step, then the totals; a step that failed without a failure in its ctest
# summary counts as one failure: a build that broke, say, or a sanitizer report from a program
# whose failing exit status a test expected.
passed=0
failures=0
for name in "${names[@]}"; do
    log=$logs/$name.log
    closing=$(grep -E '^[0-9]+% tests passed|^The following tests FAILED|^[[:space:]]+[0-9]+ - .*\(|^Total Test time' "$log")
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
    if [ -n "$line" ]; then
        echo "$name:"
        sed 's/^/  /' <<<"$closing"
        f=$(sed -E 's/.* ([0-9]+) tests? failed out of [0-9]+.*/\1/' <<<"$line")
        t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + t - f))
        failures=$((failures + f))
        if [ "$f" = 0 ] && [[ $failed_steps == *" $name "* ]]; then
            failures=$((failures + 1))
        fi
    elif [[ $failed_steps == *" $name "* ]]; then
        failures=$((failures + 1))
    fi
done
echo "$passed passed, $failures failed"
exit "$failed"
