#!/usr/bin/env bash
# jgdata's bad arguments and unreadable files: exit status 2, one line on standard error, no output
# file written. Also the help text, a file name in Japanese and a successful rewrite.
set -u
: "${JGDATA_BIN:?}" "${M264_SOURCE_DIR:?}"
drive=""
[ "${M264_CROSS:-0}" = 1 ] && drive="Z:"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
in=$drive$M264_SOURCE_DIR/tests/data/jgdata/dump_utf8.txt
out=$drive$tmp/out.txt
fail=0

run() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@" >"$tmp/stdout" 2>"$tmp/stderr"; }

# expect_error NAME ARGS...: status 2, a single line on stderr starting with "jgdata", no out.txt.
expect_error() {
    local name=$1
    shift
    run "$@"
    local status=$?
    local lines
    lines=$(wc -l <"$tmp/stderr")
    if [ $status != 2 ]; then
        echo "FAIL $name: exit status $status, expected 2"
        fail=1
    elif [ "$lines" != 1 ] || ! grep -q '^jgdata: ' "$tmp/stderr"; then
        echo "FAIL $name: expected one message line, got:"
        cat "$tmp/stderr"
        fail=1
    elif [ -e "$tmp/out.txt" ]; then
        echo "FAIL $name: an output file was written"
        fail=1
    fi
    rm -f "$tmp/out.txt"
}

expect_error "dump of a missing file" dump "$drive$tmp/missing.txt"
expect_error "dump of a folder" dump "$drive$tmp"
expect_error "dump of two files" dump "$in" "$in"
expect_error "dump without a file" dump
expect_error "unknown command" show "$in"
expect_error "rewrite of a missing file" rewrite "$drive$tmp/missing.txt" "$out"
expect_error "rewrite with one file" rewrite "$in"
expect_error "rewrite with three files" rewrite "$in" "$out" "$in"
expect_error "rewrite with an unknown option" rewrite "$in" "$out" --colour 3
expect_error "rewrite with a missing value" rewrite "$in" "$out" --col
expect_error "rewrite with a non-integer value" rewrite "$in" "$out" --wid 1.5
expect_error "rewrite with a value beyond the integer range" rewrite "$in" "$out" --lgrp 2147483648

if ! grep -q '^jgdata: cannot open' <(run dump "$drive$tmp/missing.txt"; cat "$tmp/stderr"); then
    echo "FAIL the message of a missing file does not name the failure"
    fail=1
fi

run
if [ $? != 2 ] || ! grep -q 'jgdata dump FILE' "$tmp/stderr"; then
    echo "FAIL no arguments: expected the usage on stderr and status 2"
    fail=1
fi

run --help
status=$?
if [ $status != 0 ] || ! grep -q 'jgdata dump FILE' "$tmp/stdout" || ! grep -q 'jgdata rewrite IN OUT' "$tmp/stdout"; then
    echo "FAIL --help: status $status, or the usage lacks a subcommand"
    fail=1
fi

run dump "$drive$M264_SOURCE_DIR/tests/data/reader/選択.txt"
status=$?
if [ $status != 0 ] || ! grep -q '"st":"図面 テキスト"' "$tmp/stdout"; then
    echo "FAIL dump of a file named in Japanese: status $status"
    fail=1
fi

run rewrite "$in" "$out" --polylines --col -1 --scol 255
status=$?
if [ $status != 0 ] || [ ! -s "$tmp/out.txt" ]; then
    echo "FAIL rewrite: status $status, or no output file"
    fail=1
fi

[ $fail = 0 ] && echo "jgdata errors: all cases as expected"
exit $fail
