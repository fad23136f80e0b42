#!/usr/bin/env bash
# jgdata render: every entity kind drawn as the expected element with the expected geometry and
# colour, the picture well-formed XML (xmllint), the example selection as its golden picture, and
# the errors of unreadable and unwritable files.
#
# The fixtures use --width 220: a margin of 10 pixels, so a drawing 100 units across is drawn at
# 2 pixels per unit from x = 10, with y pointing down from the top of the drawing at y = 10.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}"
command -v xmllint >/dev/null || { fail "no xmllint (libxml2-utils, scripts/install-deps.sh)"; finish; }

render() { ${M264_RUNNER:-} "$JGDATA_BIN" render "$drive$1" "$drive$2" "${@:3}"; }
xpath() { xmllint --xpath "$1" "$2" 2>/dev/null; }

# name | options | selection file (\n between lines) | class of the one element checked | checks
# A check is attr=value on that element, or an XPath expression => the string it must give.
cases=(
"line|--width 220|lc3\nlt2\nlw4\n0 0 100 50|line|x1=10;y1=110;x2=210;y2=10;stroke=#00c000;stroke-width=4;stroke-dasharray=6 3"
"circle|--width 220|lc5\nci 50 50 50|circle|cx=110;cy=110;r=100;stroke=#c000c0"
"arc|--width 220|lc6\nci 0 0 100 0 90 1 0|arc|d=M210 210A200 200 0 0 0 10 10;stroke=#0000ff"
"elliptic arc, tilted|--width 220|lc8\nci 0 0 100 0 180 0.5 90|arc|d=M135 10A100 50 -90 0 0 135 210;stroke=#ff0080"
"flat arc past 180 degrees: along the major axis and back|--width 220|pt 0 100\npt 200 100\nci 100 100 80 45 270 1e-11 0|arc|d=M166.57 10L30 10L110 10"
"flat whole ellipse from 90 degrees: the whole diameter|--width 220|ci 0 0 100 90 90 0 0|arc|d=M110 10L10 10L210 10L110 10"
"arc flatter than 1:1000, its minor radius kept|--width 220|pt -100 50\npt 100 -50\nci 0 0 100 0 270 0.00036 0|arc|d=M210 60A100 0.036 0 1 0 110 60.036"
"text, base point 4|--width 220|cn0 4 10 0 5\ncc4\nch 50 25 1 0 \"a<&>b|text|x=10;y=210;font-size=200;textLength=200;fill=#c000c0;string(//*[@class='text'])=>a<&>b"
"text, turned, font|--width 220|cn\"\$F&o'nt\ncn0 4 10 0 1\nch 0 0 0 2 \"AB|text|x=210;y=90;transform=rotate(-90 210 90);font-family='F&o\\'nt', sans-serif;fill=#00c0c0"
"text, two layer-group scale|--width 220|hs 1 1 2 1 1 1 1 1 1 1 1 1 1 1 1 1\nlg2\ncn0 1 5 0 2\nch 0 0 1 0 \"ABCD\n0 0 10 0|text|font-size=200;textLength=80"
"text, layer-group scale -2 counts as 2|--width 220|hs 1 1 -2 1 1 1 1 1 1 1 1 1 1 1 1 1\nlg2\ncn0 1 5 0 2\nch 0 0 1 0 \"ABCD\n0 0 10 0|text|font-size=200;textLength=80"
"text, layer-group scale 0 counts as 1|--width 220|hs 1 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1\nlg2\ncn0 1 5 0 2\nch 0 0 1 0 \"ABCD\n0 0 10 0|text|font-size=100;textLength=40"
"text, a tab is a full-width character|--width 220|cn0 4 10 0 5\nch 0 0 1 0 \"a\tb\n0 0 100 0|text|textLength=16"
"point|--width 220|pn6\npt 10 20|point|cx=110;cy=110;r=1.5;fill=#0000ff"
"mark|--width 220|pn3\npt 0 0 2 0 1|mark|d=M102 110L118 110M110 102L110 118;stroke=#00c000"
"dimension|--width 220|lc2\nlt1\nmsg\n0 0 100 0\ncn0 4 10 0 7\ncs 50 0 1 0 \"100|dimline|x1=10;y1=30;x2=210;y2=30;stroke=#000000;/*/*/*/*/*[@class='dim']/*[@class='dimtext']/@fill=>#008080;string(//*[@class='dimtext'])=>100"
"block|--width 220|lc4\nBL 5 5 door|block|stroke=#c0c000;/*/*/*/*/*[@class='block']/*[local-name()='rect']/@x=>107;string(//*[@class='block'])=>door"
"line solid, colour 10|--width 220|lc10 255\nlw2\nsl 0 0 100 0|solid2|x1=10;y1=10;x2=210;y2=10;stroke=#ff0000;stroke-width=4"
"3-point solid|--width 220|lc3\nsl 0 0 100 0 100 50|solid3|points=10 110 210 110 210 10;fill=#00c000"
"4-point solid, colour 10|--width 220|lc10 65280\nsl 0 0 100 0 100 50 0 50|solid4|points=10 110 210 110 210 10 10 10;fill=#00ff00"
"curved solid sc, quarter|--width 220|lc10 16711680\nsc 0 0 100 1 0 0 90 0|solidC|d=M10 210L210 210A200 200 0 0 0 10 10Z;fill=#0000ff"
"curved solid sc, flatter than 1:1000, its first point as fine as its arc|--width 220|pt -100 50\npt 100 -50\nsc 0 0 100 0.00036 0 270 270 0|solidC|d=M110 60L110 60.036A100 0.036 0 1 0 10 60Z"
"curved solid se, whole ellipse|--width 220|lc1\nse 0 0 100 0.5 0 0 0 0|solidE|d=M210 60A100 50 0 0 0 10 60A100 50 0 0 0 210 60Z;fill=#00c0c0"
"curved solid so, half ring|--width 220|lc10 0\nso 0 0 100 1 0 0 180 50|solidO|d=M210 110A100 100 0 0 0 10 110L60 110A50 50 0 0 1 160 110Z;fill=#000000"
"curved solid sg, black background|--width 220 --background black|lc10 0\nsg 0 0 100 1 0 0 180 50|solidG|fill=#ffffff;/*/*[local-name()='rect']/@fill=>#000000"
"layer group and layer names|--width 220|lg2\nlgn Walls\nly3\nlyn Outer <wall>\n0 0 100 0|line|/*/*/*[@id='lg2']/*[local-name()='title']/text()=> Walls;/*/*/*/*[@id='lg2-ly3']/*[local-name()='title']/text()=> Outer <wall>;count(//*[@id='lg2-ly3']/*[@class='line'])=>1"
)

n=0
for c in "${cases[@]}"; do
    IFS='|' read -r name opts body cls checks <<<"$c"
    n=$((n + 1))
    printf '%b\n' "$body" >"$work/$n.txt"
    # shellcheck disable=SC2086
    if ! render "$work/$n.txt" "$work/$n.svg" $opts 2>"$work/$n.err"; then
        fail "$name: exit status $?: $(cat "$work/$n.err")"
        continue
    fi
    if ! xmllint --noout "$work/$n.svg"; then
        fail "$name: not well-formed XML"
        continue
    fi
    if [ "$(xpath "count(//*[@class='$cls'])" "$work/$n.svg")" != 1 ]; then
        fail "$name: not exactly one element of class $cls"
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
        got=$(xpath "$expr" "$work/$n.svg")
        [[ $expr == /* ]] && got=$(xpath "string($expr)" "$work/$n.svg")
        if [ "$got" != "$want" ]; then
            fail "$name: $expr gave '$got', expected '$want'"
        fi
    done
done

# Characters XML 1.0 cannot carry (a control character, a lone surrogate from a UTF-16 file) become
# U+FFFD; the picture stays well-formed.
printf '\xff\xfec\x00h\x00 \x000\x00 \x000\x00 \x001\x00 \x000\x00 \x00"\x00a\x00\x01\x00b\x00\x00\xd8c\x00\r\x00\n\x00' \
    >"$work/bad.txt"
if render "$work/bad.txt" "$work/bad.svg" && xmllint --noout "$work/bad.svg"; then
    got=$(xpath "string(//*[@class='text'])" "$work/bad.svg")
    [ "$got" = $'a\uFFFDb\uFFFDc' ] || fail "illegal characters: text '$got'"
else
    fail "illegal characters: no well-formed picture"
fi

# The example selection, byte for byte.
example=$M264_SOURCE_DIR/examples/JWC_TEMP.TXT
if ! render "$example" "$work/example.svg" || ! cmp -s "$work/example.svg" "$M264_SOURCE_DIR/tests/data/render/example.svg"; then
    fail "example: differs from tests/data/render/example.svg"
    diff "$M264_SOURCE_DIR/tests/data/render/example.svg" "$work/example.svg" | head -20
fi

# An empty store: a well-formed picture without entities, and a note.
: >"$work/empty.txt"
if render "$work/empty.txt" "$work/empty.svg" 2>"$work/empty.err" && xmllint --noout "$work/empty.svg"; then
    [ "$(xpath "count(/*/*/*)" "$work/empty.svg")" = 0 ] || fail "empty: entities drawn"
    grep -q "holds no entity" "$work/empty.err" || fail "empty: no note on stderr"
else
    fail "empty: no well-formed picture"
fi

# A missing input gives dump's error; an unwritable output an error and no file; bad options exit 2.
${M264_RUNNER:-} "$JGDATA_BIN" dump "${drive}$work/none.txt" >/dev/null 2>"$work/dump.err"
render "$work/none.txt" "$work/none.svg" 2>"$work/render.err"
rc=$?
if [ $rc != 2 ] || ! cmp -s "$work/dump.err" "$work/render.err" || [ -e "$work/none.svg" ]; then
    fail "missing input: status $rc, '$(cat "$work/render.err")' against dump's '$(cat "$work/dump.err")'"
fi
render "$example" "$work/no/such/dir/out.svg" 2>"$work/write.err"
rc=$?
if [ $rc != 2 ] || ! grep -q "cannot write" "$work/write.err"; then
    fail "unwritable output: status $rc, '$(cat "$work/write.err")'"
fi
for bad in "--width 10" "--width x" "--background grey" "--frame 1" "--width"; do
    # shellcheck disable=SC2086
    render "$example" "$work/opt.svg" $bad 2>/dev/null
    rc=$?
    [ $rc = 2 ] || fail "option '$bad': status $rc"
done

finish
