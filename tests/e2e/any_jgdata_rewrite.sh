#!/usr/bin/env bash
# jgdata rewrite writes a command file that reads back with every entity of the selection except the
# blocks (which are never written), in the selection's encoding; with and without --polylines.
set -u
: "${JGDATA_BIN:?}" "${M264_SOURCE_DIR:?}"
drive=""
[ "${M264_CROSS:-0}" = 1 ] && drive="Z:"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
in=$drive$M264_SOURCE_DIR/tests/data/jgdata/dump_utf8.txt
fail=0

jg() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@"; }
# Records of every kind: one per line in the dump, each beginning with its attributes.
records() { grep -c '^{"att"' "$1"; }
blocks() { sed -n '/^"EntBlk":\[/,/\]/p' "$1" | grep -c '^{"att"'; }

jg dump "$in" >"$tmp/in.json" || { echo "FAIL dump of the input"; exit 1; }
want=$(($(records "$tmp/in.json") - $(blocks "$tmp/in.json")))
for opt in "" --polylines; do
    rm -f "$tmp/out.txt"
    if ! jg rewrite "$in" "$drive$tmp/out.txt" $opt || ! jg dump "$drive$tmp/out.txt" >"$tmp/out.json"; then
        echo "FAIL rewrite $opt: no readable output"
        fail=1
        continue
    fi
    got=$(records "$tmp/out.json")
    if [ "$got" != "$want" ]; then
        echo "FAIL rewrite $opt: $got records read back, expected $want"
        fail=1
    fi
    if ! grep -q '^"MojiCode":true' "$tmp/out.json"; then
        echo "FAIL rewrite $opt: the UTF-8 selection gave a command file in another encoding"
        fail=1
    fi
    if ! grep -q '"st":"平面図 A-1"' "$tmp/out.json"; then
        echo "FAIL rewrite $opt: the Japanese text did not come back"
        fail=1
    fi
done
if ! grep -q '"CrvNo":1' "$tmp/out.json"; then
    echo "FAIL rewrite --polylines: the curve did not come back as a curve"
    fail=1
fi

[ $fail = 0 ] && echo "jgdata rewrite: $want records read back each time"
exit $fail
