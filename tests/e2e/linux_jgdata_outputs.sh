#!/usr/bin/env bash
# jgdata entities --out FILE puts FILE in place whole or not at all: a write that fails part-way (a
# file size limit) leaves the old FILE byte for byte and no temporary file; a device named as the
# output is written as it goes, as is the standard output.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}" "${GEN_SELECTION_BIN:?}"

"$GEN_SELECTION_BIN" 20000 "$work/in.txt" >/dev/null || fail "gen_selection"
"$JGDATA_BIN" entities "$work/in.txt" >"$work/expected.jsonl" || fail "entities to the standard output"
[ "$(stat -c %s "$work/expected.jsonl")" -gt 65536 ] || fail "the stream is too short to cut"

printf 'the old file\n' >"$work/out.jsonl"
cp "$work/out.jsonl" "$work/old.jsonl"
# Blocks of 512 bytes; SIGXFSZ ignored, so that the write fails instead of ending the program.
(trap '' XFSZ; ulimit -f 64; exec "$JGDATA_BIN" entities "$work/in.txt" --out "$work/out.jsonl") 2>"$work/err"
rc=$?
[ "$rc" = 2 ] || fail "cut write: exit status $rc"
grep -qx "jgdata: cannot write $work/out.jsonl" "$work/err" || fail "cut write: message: $(cat "$work/err")"
cmp -s "$work/out.jsonl" "$work/old.jsonl" || fail "cut write: the old file was not kept"
[ -e "$work/out.jsonl.m264tmp" ] && fail "cut write: temporary file left"

"$JGDATA_BIN" entities "$work/in.txt" --out "$work/out.jsonl" || fail "entities --out: exit status $?"
cmp -s "$work/out.jsonl" "$work/expected.jsonl" || fail "entities --out: the file differs from the standard output's stream"
[ -e "$work/out.jsonl.m264tmp" ] && fail "entities --out: temporary file left"

"$JGDATA_BIN" entities "$work/in.txt" --out /dev/stdout >"$work/device.jsonl" || fail "--out /dev/stdout: exit status $?"
cmp -s "$work/device.jsonl" "$work/expected.jsonl" || fail "--out /dev/stdout: the stream differs"
"$JGDATA_BIN" entities "$work/in.txt" --out - | cmp -s - "$work/expected.jsonl" || fail "--out -: the stream differs"

finish
