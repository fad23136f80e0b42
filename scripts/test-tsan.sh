#!/usr/bin/env bash
# Builds the linux-tsan preset (ThreadSanitizer) and runs its unit and end-to-end tests, the large
# files included, so that the helper threads of the loader and of the bulk output run under it.
# Every program the tests start, the programs that the end-to-end scripts run included, writes its
# reports into one folder; any report there fails the run, also one from a program whose failing
# exit status a test expected anyway.
#   scripts/test-tsan.sh [ctest arguments...]     M264_TSAN_BUILD overrides the build folder
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/sanitized.sh"
build=${M264_TSAN_BUILD:-$root/build/linux-tsan}
reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

# halt_on_error: the first report ends the program with a failing status. Reports go to files named
# after the process, so that none is lost in a test's redirected output. second_deadlock_stack: a
# lock-order report shows where each of the two locks was taken.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$reports/tsan"

# clang: GCC 12 copies a short fixed-length memcpy inline with no check, past both its
# instrumentation and the runtime's memcpy, and so misses a race in such a copy that clang reports.
# Left out: the terminal test, for its Ctrl-C and Ctrl-Z. The runtime runs a program's signal handler
# only when the thread next enters the runtime, and the read the dialog waits in is resumed by the
# kernel (SA_RESTART) without doing so: the dialog ends or stops at the next key, not at the signal.
sanitized_run test-tsan linux-tsan "$build" -E '^e2e_linux_m264_tty$' "$@"
