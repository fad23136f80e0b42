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
if [ $? != 2 ] || ! grep -q 'jgdata dump \[--report\] FILE' "$work/stderr"; then
    fail "no arguments: expected the usage on stderr and status 2"
fi

run --help
status=$?
if [ $status != 0 ] || ! grep -q 'jgdata dump \[--report\] FILE' "$work/stdout" || ! grep -q 'jgdata rewrite IN OUT' "$work/stdout"; then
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

# An OUT that cannot be replaced keeps its bytes, and the failure shows: status 2 and one line.
# Root ignores permission bits, so besides the file without write permission (which the writer
# refuses to replace even for root) the cases use what this machine offers and say which they skip.
expect_kept() {
    local name=$1 target=$2
    shift 2
    "$@" "$JGDATA_BIN" rewrite "$in" "$target" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    if [ $status != 2 ] || [ "$(wc -l <"$work/stderr")" != 1 ] || ! grep -q '^jgdata: cannot write' "$work/stderr"; then
        fail "$name: status $status, expected 2 and one message line; stderr:"
        cat "$work/stderr"
    fi
    if [ "$(od -An -tx1 "${target#"$drive"}" | tr -d ' \n')" != 4f4c440d0a ]; then
        fail "$name: OUT changed"
    fi
}
kept=$work/kept
mkdir "$kept"
chmod 755 "$work" "$kept"
rm -f "$work/out.txt"
expect_error "rewrite into a missing folder" rewrite "$in" "$drive$work/missing/out.txt"
if [ "${M264_CROSS:-0}" = 1 ]; then
    # Wine lets its user replace what that user could replace on Linux, so root replaces any file.
    echo "skipped: OUT without write permission (Wine does not refuse it as Windows does)"
else
    printf 'OLD\r\n' >"$kept/mode.txt"
    chmod 444 "$kept/mode.txt"
    expect_kept "OUT without write permission" "$kept/mode.txt"
fi
printf 'OLD\r\n' >"$kept/immutable.txt"
if chattr +i "$kept/immutable.txt" 2>/dev/null; then
    expect_kept "immutable OUT" "$drive$kept/immutable.txt" ${M264_RUNNER:-}
    chattr -i "$kept/immutable.txt"
else
    echo "skipped: immutable OUT (chattr +i not available here)"
fi
mkdir "$kept/ro"
printf 'OLD\r\n' >"$kept/ro/out.txt"
chmod 555 "$kept/ro"
if [ "${M264_CROSS:-0}" = 1 ]; then
    echo "skipped: read-only folder (the Windows build is covered by the immutable OUT)"
elif [ "$(id -u)" != 0 ]; then
    expect_kept "OUT in a read-only folder" "$kept/ro/out.txt"
elif command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups -- test -r "$in"; then
    expect_kept "OUT in a read-only folder, as an unprivileged user" "$kept/ro/out.txt" \
        setpriv --reuid=65534 --regid=65534 --clear-groups --
else
    echo "skipped: read-only folder (no unprivileged user can run the test here)"
fi
chmod 755 "$kept/ro"

# dump --report: the counts on stderr, the JSON on stdout as without it.
run dump "$drive$M264_SOURCE_DIR/tests/data/jgdata/report.txt"
cp "$work/stdout" "$work/plain.json"
run dump --report "$drive$M264_SOURCE_DIR/tests/data/jgdata/report.txt"
status=$?
if [ $status != 0 ] || ! cmp -s "$work/stdout" "$work/plain.json" ||
    [ "$(tr -d '\r' <"$work/stderr")" != "$(printf 'lines read: 7\nlines ignored: 2\nfirst ignored line: 3')" ]; then
    fail "dump --report: status $status; stderr:"
    cat "$work/stderr"
fi

finish
