#!/usr/bin/env bash
# Runs one example program as the host would run a command: on a copy of the selection file, which
# it rewrites in place. What it prints must be EXPECTED.out, and the file afterwards EXPECTED.txt,
# or, where there is none, the selection as it was.
#
#     run_example.sh SELECTION EXPECTED PROGRAM [ARGS...]    (the program gets the file, then ARGS)
set -uo pipefail

selection=$1 expected=$2 program=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$selection" "$work/JWC_TEMP.TXT"
"$program" "$work/JWC_TEMP.TXT" "$@" >"$work/stdout"
status=$?
failed=0
if [ "$status" != 0 ]; then
    echo "FAILED: $(basename "$program") exited with status $status" >&2
    failed=1
fi
if ! cmp -s "$work/stdout" "$expected.out"; then
    echo "FAILED: output differs from $expected.out" >&2
    diff "$expected.out" "$work/stdout" >&2
    failed=1
fi
want=$expected.txt
[ -f "$want" ] || want=$selection
if ! cmp -s "$work/JWC_TEMP.TXT" "$want"; then
    echo "FAILED: the file afterwards differs from $want" >&2
    diff "$want" "$work/JWC_TEMP.TXT" >&2
    failed=1
fi
exit "$failed"
