#!/usr/bin/env bash
# Builds the linux-asan preset (AddressSanitizer and UndefinedBehaviorSanitizer, leaks included) and
# runs its unit and end-to-end tests. Every sanitized program the tests start, the programs that
# the end-to-end scripts run included, writes its reports into one folder; any report there fails
# the run, also one from a program whose failing exit status a test expected anyway.
#   scripts/test-asan.sh [ctest arguments...]     M264_ASAN_BUILD overrides the build folder
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/sanitized.sh"
build=${M264_ASAN_BUILD:-$root/build/linux-asan}
reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

# halt_on_error: the first report ends the program with a failing status. Reports go to files named
# after the process, so that none is lost in a test's redirected output.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$reports/asan"
export LSAN_OPTIONS="log_path=$reports/lsan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"

# clang, because GCC's runtime prints UndefinedBehaviorSanitizer's reports to the standard error
# whatever log_path says.
sanitized_run test-asan linux-asan "$build" "$@"
