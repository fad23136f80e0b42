#!/usr/bin/env bash
# jgdata dump prints every public field of the store, byte for byte as expected, on every build.
# The fixtures decode the same in any code page (UTF-8 and UTF-16 with their marks).
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}"
data=$M264_SOURCE_DIR/tests/data/jgdata

fields="MojiCode Jikukaku ZumenFile LGrpScale ZumenXsize ZumenYsize Mojisyu RGB Zusun AreaX1 AreaY1
AreaX2 AreaY2 CurLGrp CurLay CurCol CurLtp CurWid CurMjs CurMjsW CurMjsH CurMjsD CurMjsC CurFont
IPoints IPointN WidF LGrpStat LGrpName LayStat LayName EntN EntNo EntSunLine EntLine EntCirc EntArc
EntText EntPnt EntMark EntDim EntBlk EntSld2 EntSld3 EntSld4 EntSldC EntSldE EntSldO EntSldG"

for name in dump_utf8 dump_utf16; do
    out=$work/$name.json
    ${M264_RUNNER:-} "$JGDATA_BIN" dump "$drive$data/$name.txt" >"$out"
    status=$?
    if [ $status != 0 ]; then
        fail "$name: exit status $status"
        continue
    fi
    for f in $fields; do
        if ! grep -q "^\"$f\":" "$out"; then
            fail "$name: no field $f"
        fi
    done
    if ! cmp -s "$out" "$data/$name.json"; then
        fail "$name: output differs from $name.json"
        diff "$data/$name.json" "$out" | head -20
    fi
done
finish
