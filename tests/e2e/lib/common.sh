# Sourced first by every end-to-end script but the Wine GUI ones: unset variables are errors, $work
# is a scratch folder removed at the end (after the commands queued in cleanups), fail records a
# failure and the run goes on, finish ends the script with the outcome. $drive is what the programs
# under test put before a path of this machine: "Z:" under Wine, nothing natively.
set -u
: "${M264_SOURCE_DIR:?}"

work=$(mktemp -d "${TMPDIR:-/tmp}/m264-e2e.XXXXXX")
cleanups=()
cleanup() {
    local c
    for c in "${cleanups[@]}"; do eval "$c"; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
note() { echo "$*"; }
finish() {
    [ "$failed" = 0 ] && echo "$(basename "$0" .sh): all checks passed"
    exit "$failed"
}

drive=""
if [ "${M264_CROSS:-0}" = 1 ]; then drive="Z:"; fi
