#!/usr/bin/env bash
# jgdata's bad arguments and unreadable files: exit status 2, one line on standard error, no output
# file written. Also the help text, a file name in Japanese and a successful rewrite.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}"
in=$drive$M264_SOURCE_DIR/tests/data/jgdata/dump_utf8.txt
out=$drive$work/out.txt

run() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@" >"$work/stdout" 2>"$work/stderr"; }

# expect_error NAME ARGS...: status 2, a single line on stderr starting with "jgdata", no out.txt.
expect_error() {
    local name=$1
    shift
    run "$@"
    local status=$?
    local lines
    lines=$(wc -l <"$work/stderr")
    if [ $status != 2 ]; then
        fail "$name: exit status $status, expected 2"
    elif [ "$lines" != 1 ] || ! grep -q '^jgdata: ' "$work/stderr"; then
        fail "$name: expected one message line, got:"
        cat "$work/stderr"
    elif [ -e "$work/out.txt" ]; then
        fail "$name: an output file was written"
    fi
    rm -f "$work/out.txt"
}

expect_error "dump of a missing file" dump "$drive$work/missing.txt"
expect_error "dump of a folder" dump "$drive$work"
expect_error "dump of two files" dump "$in" "$in"
expect_error "dump without a file" dump
expect_error "unknown command" show "$in"
expect_error "rewrite of a missing file" rewrite "$drive$work/missing.txt" "$out"
expect_error "rewrite with one file" rewrite "$in"
expect_error "rewrite with three files" rewrite "$in" "$out" "$in"
expect_error "rewrite with an unknown option" rewrite "$in" "$out" --colour 3
expect_error "rewrite with a missing value" rewrite "$in" "$out" --col
expect_error "rewrite with a non-integer value" rewrite "$in" "$out" --wid 1.5
expect_error "rewrite with a value beyond the integer range" rewrite "$in" "$out" --lgrp 2147483648

if ! grep -q '^jgdata: cannot open' <(run dump "$drive$work/missing.txt"; cat "$work/stderr"); then
    fail "the message of a missing file does not name the failure"
fi

run
if [ $? != 2 ] || ! grep -q 'jgdata dump FILE' "$work/stderr"; then
    fail "no arguments: expected the usage on stderr and status 2"
fi

run --help
status=$?
if [ $status != 0 ] || ! grep -q 'jgdata dump FILE' "$work/stdout" || ! grep -q 'jgdata rewrite IN OUT' "$work/stdout"; then
    fail "--help: status $status, or the usage lacks a subcommand"
fi

run dump "$drive$M264_SOURCE_DIR/tests/data/reader/選択.txt"
status=$?
if [ $status != 0 ] || ! grep -q '"st":"図面 テキスト"' "$work/stdout"; then
    fail "dump of a file named in Japanese: status $status"
fi

run rewrite "$in" "$out" --polylines --col -1 --scol 255
status=$?
if [ $status != 0 ] || [ ! -s "$work/out.txt" ]; then
    fail "rewrite: status $status, or no output file"
fi

finish
