#!/usr/bin/env bash
# jgdata entities --out FILE and jgdata render IN FILE put FILE in place whole or not at all: a write
# that fails part-way (a file size limit) leaves the old FILE byte for byte and no temporary file; a
# device named as entities' output is written as it goes, as is the standard output.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}" "${GEN_SELECTION_BIN:?}"

"$GEN_SELECTION_BIN" 20000 "$work/in.txt" >/dev/null || fail "gen_selection"
"$JGDATA_BIN" entities "$work/in.txt" >"$work/expected.jsonl" || fail "entities to the standard output"
[ "$(stat -c %s "$work/expected.jsonl")" -gt 65536 ] || fail "the stream is too short to cut"

# A write cut off part-way: the command, then the output file it names last.
cut_write() {
    local out=${!#}
    printf 'the old file\n' >"$out"
    cp "$out" "$work/old"
    # Blocks of 512 bytes; SIGXFSZ ignored, so that the write fails instead of ending the program.
    (trap '' XFSZ; ulimit -f 64; exec "$JGDATA_BIN" "$@") 2>"$work/err"
    rc=$?
    [ "$rc" = 2 ] || fail "cut write, $1: exit status $rc"
    grep -qx "jgdata: cannot write $out" "$work/err" || fail "cut write, $1: message: $(cat "$work/err")"
    cmp -s "$out" "$work/old" || fail "cut write, $1: the old file was not kept"
    [ -e "$out.m264tmp" ] && fail "cut write, $1: temporary file left"
}
cut_write entities "$work/in.txt" --out "$work/out.jsonl"
cut_write render "$work/in.txt" "$work/out.svg"

"$JGDATA_BIN" entities "$work/in.txt" --out "$work/out.jsonl" || fail "entities --out: exit status $?"
cmp -s "$work/out.jsonl" "$work/expected.jsonl" || fail "entities --out: the file differs from the standard output's stream"
[ -e "$work/out.jsonl.m264tmp" ] && fail "entities --out: temporary file left"

"$JGDATA_BIN" entities "$work/in.txt" --out /dev/stdout >"$work/device.jsonl" || fail "--out /dev/stdout: exit status $?"
cmp -s "$work/device.jsonl" "$work/expected.jsonl" || fail "--out /dev/stdout: the stream differs"
"$JGDATA_BIN" entities "$work/in.txt" --out - | cmp -s - "$work/expected.jsonl" || fail "--out -: the stream differs"

"$JGDATA_BIN" render "$work/in.txt" "$work/out.svg" || fail "render: exit status $?"
"$JGDATA_BIN" render "$work/in.txt" /dev/stdout | cmp -s - "$work/out.svg" || fail "render: the picture differs from the one written to the standard output"
[ -e "$work/out.svg.m264tmp" ] && fail "render: temporary file left"

finish
