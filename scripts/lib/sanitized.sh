# The run of one sanitized preset, shared by scripts/test-asan.sh and scripts/test-tsan.sh: the
# preset built with clang, its tests run, and every report that any program the tests start wrote
# into $reports (the caller's *SAN_OPTIONS send them there) shown; any report fails the run, also one
# from a program whose failing exit status a test expected anyway.
#   sanitized_run NAME PRESET BUILD [ctest arguments...]
sanitized_run() {
    local name=$1 preset=$2 build=$3
    shift 3
    # A folder configured with another compiler is configured afresh.
    local fresh=()
    if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
        fresh=(--fresh)
    fi
    local status=0
    cmake --preset "$preset" -B "$build" "${fresh[@]}" -DCMAKE_CXX_COMPILER=clang++ || return 1
    cmake --build "$build" -j2 || return 1
    ctest --test-dir "$build" --output-on-failure "$@" || status=$?

    local found
    found=$(find "$reports" -type f | sort)
    if [ -n "$found" ]; then
        echo
        echo "$name: sanitizer reports:"
        while IFS= read -r f; do
            echo "--- $f"
            cat "$f"
        done <<<"$found"
        status=1
    fi
    if [ "$status" = 0 ]; then
        echo "$name: all tests passed, no sanitizer report"
    else
        echo "$name: FAILED"
    fi
    return "$status"
}
