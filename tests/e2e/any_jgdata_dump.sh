#!/usr/bin/env bash
# jgdata dump prints every public field of the store, byte for byte as expected, on every build.
# The fixtures decode the same in any code page (UTF-8 and UTF-16 with their marks).
set -u
: "${JGDATA_BIN:?}" "${M264_SOURCE_DIR:?}"
data=$M264_SOURCE_DIR/tests/data/jgdata
drive=""
[ "${M264_CROSS:-0}" = 1 ] && drive="Z:"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fields="MojiCode Jikukaku ZumenFile LGrpScale ZumenXsize ZumenYsize Mojisyu RGB Zusun AreaX1 AreaY1
AreaX2 AreaY2 CurLGrp CurLay CurCol CurLtp CurWid CurMjs CurMjsW CurMjsH CurMjsD CurMjsC CurFont
IPoints IPointN WidF LGrpStat LGrpName LayStat LayName EntN EntNo EntSunLine EntLine EntCirc EntArc
EntText EntPnt EntMark EntDim EntBlk EntSld2 EntSld3 EntSld4 EntSldC EntSldE EntSldO EntSldG"

fail=0
for name in dump_utf8 dump_utf16; do
    out=$tmp/$name.json
    if ! ${M264_RUNNER:-} "$JGDATA_BIN" dump "$drive$data/$name.txt" >"$out"; then
        echo "FAIL $name: exit status $?"
        fail=1
        continue
    fi
    for f in $fields; do
        if ! grep -q "^\"$f\":" "$out"; then
            echo "FAIL $name: no field $f"
            fail=1
        fi
    done
    if ! cmp -s "$out" "$data/$name.json"; then
        echo "FAIL $name: output differs from $name.json"
        diff "$data/$name.json" "$out" | head -20
        fail=1
    fi
done
[ $fail = 0 ] && echo "jgdata dump: all fixtures as expected"
exit $fail
