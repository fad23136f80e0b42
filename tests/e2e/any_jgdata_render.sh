#!/usr/bin/env bash
# jgdata render: every entity kind drawn as the expected element with the expected geometry and
# colour, the picture well-formed XML (xmllint), the example selection as its golden picture, and
# the errors of unreadable and unwritable files.
#
# The fixtures use --width 220: a margin of 10 pixels, so a drawing 100 units across is drawn at
# 2 pixels per unit from x = 10, with y pointing down from the top of the drawing at y = 10.
set -u
: "${JGDATA_BIN:?}" "${M264_SOURCE_DIR:?}"
command -v xmllint >/dev/null || { echo "FAIL: no xmllint (libxml2-utils, scripts/install-deps.sh)"; exit 1; }
drive=""
[ "${M264_CROSS:-0}" = 1 ] && drive="Z:"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

render() { ${M264_RUNNER:-} "$JGDATA_BIN" render "$drive$1" "$drive$2" "${@:3}"; }
xpath() { xmllint --xpath "$1" "$2" 2>/dev/null; }

# name | options | selection file (\n between lines) | class of the one element checked | checks
# A check is attr=value on that element, or an XPath expression => the string it must give.
cases=(
"line|--width 220|lc3\nlt2\nlw4\n0 0 100 50|line|x1=10;y1=110;x2=210;y2=10;stroke=#00c000;stroke-width=4;stroke-dasharray=6 3"
"circle|--width 220|lc5\nci 50 50 50|circle|cx=110;cy=110;r=100;stroke=#c000c0"
"arc|--width 220|lc6\nci 0 0 100 0 90 1 0|arc|d=M210 210A200 200 0 0 0 10 10;stroke=#0000ff"
"elliptic arc, tilted|--width 220|lc8\nci 0 0 100 0 180 0.5 90|arc|d=M135 10A100 50 -90 0 0 135 210;stroke=#ff0080"
"text, base point 4|--width 220|cn0 4 10 0 5\ncc4\nch 50 25 1 0 \"a<&>b|text|x=10;y=210;font-size=200;textLength=200;fill=#c000c0;string(//*[@class='text'])=>a<&>b"
"text, turned, font|--width 220|cn\"\$F&o'nt\ncn0 4 10 0 1\nch 0 0 0 2 \"AB|text|x=210;y=90;transform=rotate(-90 210 90);font-family='F&o\\'nt', sans-serif;fill=#00c0c0"
"text, two layer-group scale|--width 220|hs 1 1 2 1 1 1 1 1 1 1 1 1 1 1 1 1\nlg2\ncn0 1 5 0 2\nch 0 0 1 0 \"ABCD\n0 0 10 0|text|font-size=200;textLength=80"
"point|--width 220|pn6\npt 10 20|point|cx=110;cy=110;r=1.5;fill=#0000ff"
"mark|--width 220|pn3\npt 0 0 2 0 1|mark|d=M102 110L118 110M110 102L110 118;stroke=#00c000"
"dimension|--width 220|lc2\nlt1\nmsg\n0 0 100 0\ncn0 4 10 0 7\ncs 50 0 1 0 \"100|dimline|x1=10;y1=30;x2=210;y2=30;stroke=#000000;/*/*/*/*/*[@class='dim']/*[@class='dimtext']/@fill=>#008080;string(//*[@class='dimtext'])=>100"
"block|--width 220|lc4\nBL 5 5 door|block|stroke=#c0c000;/*/*/*/*/*[@class='block']/*[local-name()='rect']/@x=>107;string(//*[@class='block'])=>door"
"line solid, colour 10|--width 220|lc10 255\nlw2\nsl 0 0 100 0|solid2|x1=10;y1=10;x2=210;y2=10;stroke=#ff0000;stroke-width=4"
"3-point solid|--width 220|lc3\nsl 0 0 100 0 100 50|solid3|points=10 110 210 110 210 10;fill=#00c000"
"4-point solid, colour 10|--width 220|lc10 65280\nsl 0 0 100 0 100 50 0 50|solid4|points=10 110 210 110 210 10 10 10;fill=#00ff00"
"curved solid sc, quarter|--width 220|lc10 16711680\nsc 0 0 100 1 0 0 90 0|solidC|d=M10 210L210 210A200 200 0 0 0 10 10Z;fill=#0000ff"
"curved solid se, whole ellipse|--width 220|lc1\nse 0 0 100 0.5 0 0 0 0|solidE|d=M210 60A100 50 0 0 0 10 60A100 50 0 0 0 210 60Z;fill=#00c0c0"
"curved solid so, half ring|--width 220|lc10 0\nso 0 0 100 1 0 0 180 50|solidO|d=M210 110A100 100 0 0 0 10 110L60 110A50 50 0 0 1 160 110Z;fill=#000000"
"curved solid sg, black background|--width 220 --background black|lc10 0\nsg 0 0 100 1 0 0 180 50|solidG|fill=#ffffff;/*/*[local-name()='rect']/@fill=>#000000"
"layer group and layer names|--width 220|lg2\nlgn Walls\nly3\nlyn Outer <wall>\n0 0 100 0|line|/*/*/*[@id='lg2']/*[local-name()='title']/text()=> Walls;/*/*/*/*[@id='lg2-ly3']/*[local-name()='title']/text()=> Outer <wall>;count(//*[@id='lg2-ly3']/*[@class='line'])=>1"
)

n=0
for c in "${cases[@]}"; do
    IFS='|' read -r name opts body cls checks <<<"$c"
    n=$((n + 1))
    printf '%b\n' "$body" >"$tmp/$n.txt"
    # shellcheck disable=SC2086
    if ! render "$tmp/$n.txt" "$tmp/$n.svg" $opts 2>"$tmp/$n.err"; then
        echo "FAIL $name: exit status $?: $(cat "$tmp/$n.err")"
        fail=1
        continue
    fi
    if ! xmllint --noout "$tmp/$n.svg"; then
        echo "FAIL $name: not well-formed XML"
        fail=1
        continue
    fi
    if [ "$(xpath "count(//*[@class='$cls'])" "$tmp/$n.svg")" != 1 ]; then
        echo "FAIL $name: not exactly one element of class $cls"
        fail=1
        continue
    fi
    IFS=';' read -r -a items <<<"$checks"
    for item in "${items[@]}"; do
        if [[ $item == *"=>"* ]]; then
            expr=${item%%=>*}
            want=${item#*=>}
        else
            expr="string(//*[@class='$cls']/@${item%%=*})"
            want=${item#*=}
        fi
        got=$(xpath "$expr" "$tmp/$n.svg")
        [[ $expr == /* ]] && got=$(xpath "string($expr)" "$tmp/$n.svg")
        if [ "$got" != "$want" ]; then
            echo "FAIL $name: $expr gave '$got', expected '$want'"
            fail=1
        fi
    done
done

# Characters XML 1.0 cannot carry (a control character, a lone surrogate from a UTF-16 file) become
# U+FFFD; the picture stays well-formed.
printf '\xff\xfec\x00h\x00 \x000\x00 \x000\x00 \x001\x00 \x000\x00 \x00"\x00a\x00\x01\x00b\x00\x00\xd8c\x00\r\x00\n\x00' \
    >"$tmp/bad.txt"
if render "$tmp/bad.txt" "$tmp/bad.svg" && xmllint --noout "$tmp/bad.svg"; then
    got=$(xpath "string(//*[@class='text'])" "$tmp/bad.svg")
    [ "$got" = $'a\uFFFDb\uFFFDc' ] || { echo "FAIL illegal characters: text '$got'"; fail=1; }
else
    echo "FAIL illegal characters: no well-formed picture"
    fail=1
fi

# The example selection, byte for byte.
example=$M264_SOURCE_DIR/examples/JWC_TEMP.TXT
if ! render "$example" "$tmp/example.svg" || ! cmp -s "$tmp/example.svg" "$M264_SOURCE_DIR/tests/data/render/example.svg"; then
    echo "FAIL example: differs from tests/data/render/example.svg"
    diff "$M264_SOURCE_DIR/tests/data/render/example.svg" "$tmp/example.svg" | head -20
    fail=1
fi

# An empty store: a well-formed picture without entities, and a note.
: >"$tmp/empty.txt"
if render "$tmp/empty.txt" "$tmp/empty.svg" 2>"$tmp/empty.err" && xmllint --noout "$tmp/empty.svg"; then
    [ "$(xpath "count(/*/*/*)" "$tmp/empty.svg")" = 0 ] || { echo "FAIL empty: entities drawn"; fail=1; }
    grep -q "holds no entity" "$tmp/empty.err" || { echo "FAIL empty: no note on stderr"; fail=1; }
else
    echo "FAIL empty: no well-formed picture"
    fail=1
fi

# A missing input gives dump's error; an unwritable output an error and no file; bad options exit 2.
${M264_RUNNER:-} "$JGDATA_BIN" dump "${drive}$tmp/none.txt" >/dev/null 2>"$tmp/dump.err"
render "$tmp/none.txt" "$tmp/none.svg" 2>"$tmp/render.err"
rc=$?
if [ $rc != 2 ] || ! cmp -s "$tmp/dump.err" "$tmp/render.err" || [ -e "$tmp/none.svg" ]; then
    echo "FAIL missing input: status $rc, '$(cat "$tmp/render.err")' against dump's '$(cat "$tmp/dump.err")'"
    fail=1
fi
render "$example" "$tmp/no/such/dir/out.svg" 2>"$tmp/write.err"
rc=$?
if [ $rc != 2 ] || ! grep -q "cannot write" "$tmp/write.err"; then
    echo "FAIL unwritable output: status $rc, '$(cat "$tmp/write.err")'"
    fail=1
fi
for bad in "--width 10" "--width x" "--background grey" "--frame 1" "--width"; do
    # shellcheck disable=SC2086
    render "$example" "$tmp/opt.svg" $bad 2>/dev/null
    rc=$?
    [ $rc = 2 ] || { echo "FAIL option '$bad': status $rc"; fail=1; }
done

[ $fail = 0 ] && echo "jgdata render: all $n cases, illegal characters, the example, empty and error cases as expected"
exit $fail
