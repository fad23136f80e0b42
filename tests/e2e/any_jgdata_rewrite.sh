#!/usr/bin/env bash
# jgdata rewrite writes a command file that reads back with every entity of the selection except the
# blocks (which are never written), in the selection's encoding; with and without --polylines.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}"
in=$drive$M264_SOURCE_DIR/tests/data/jgdata/dump_utf8.txt

jg() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@"; }
# Records of every kind: one per line in the dump, each beginning with its attributes.
records() { grep -c '^{"att"' "$1"; }
blocks() { sed -n '/^"EntBlk":\[/,/\]/p' "$1" | grep -c '^{"att"'; }

jg dump "$in" >"$work/in.json" || { fail "dump of the input"; finish; }
want=$(($(records "$work/in.json") - $(blocks "$work/in.json")))
for opt in "" --polylines; do
    rm -f "$work/out.txt"
    if ! jg rewrite "$in" "$drive$work/out.txt" $opt || ! jg dump "$drive$work/out.txt" >"$work/out.json"; then
        fail "rewrite $opt: no readable output"
        continue
    fi
    got=$(records "$work/out.json")
    if [ "$got" != "$want" ]; then
        fail "rewrite $opt: $got records read back, expected $want"
    fi
    if ! grep -q '^"MojiCode":true' "$work/out.json"; then
        fail "rewrite $opt: the UTF-8 selection gave a command file in another encoding"
    fi
    if ! grep -q '"st":"平面図 A-1"' "$work/out.json"; then
        fail "rewrite $opt: the Japanese text did not come back"
    fi
done
if ! grep -q '"CrvNo":1' "$work/out.json"; then
    fail "rewrite --polylines: the curve did not come back as a curve"
fi

finish
