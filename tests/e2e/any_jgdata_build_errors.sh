#!/usr/bin/env bash
# jgdata build refuses a stream that is not a stream of the right lines: for each case, one line on
# standard error, "jgdata: LINE:COLUMN: what is wrong", exit status 2, and OUT as it was (no file
# where there was none, the old bytes where there was one). Hostile streams (deep nesting, a huge
# string, a huge line, NUL, bytes that are no UTF-8, a number beyond a double) end quickly, without
# a crash, refused or built.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}"

jg() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@"; }
line='{"kind":"line","x1":0,"y1":0,"x2":1,"y2":0'
text='{"kind":"text","type":0,"x1":0,"y1":0,"x2":1,"y2":0'
dim_line='"line":{"x1":0,"y1":0,"x2":1,"y2":0}'

# Cases of three entries: the stream (printf's format, the line ends its own), build's options, the
# message expected.
cases=(
    'hello\n' '' '1:1: not JSON: invalid literal'
    '{"kind":"line","x1":1,}\n' '' "1:23: not JSON: unexpected '}'; expected string literal"
    "$line} {}\n" '' "1:45: not JSON: unexpected '{'; expected end of input"
    '{"kind":"text","text":"a\xffb"}\n' '' '1:25: not JSON: invalid string: ill-formed UTF-8 byte; the stream is not UTF-8: Python on Windows writes a pipe in the ANSI code page unless PYTHONUTF8=1 is set (jgdata run sets it)'
    '{"kind":"point",\x00"x":0}\n' '' '1:17: not JSON: unexpected end of input; expected string literal; the stream is UTF-16 (Windows PowerShell 5.1 writes its pipes and > so): write it as UTF-8'
    '\n\n[1,2]\n' '' '3:1: a line must be a JSON object'
    # The ways scripts go wrong, each named with its fix.
    '{"kind":"drawing"}\n{"kind":"point","x":NaN,"y":0}\n' '' \
        "2:21: not JSON: invalid literal; NaN and Infinity are no JSON numbers, and no drawing holds one: find the computation that made it (Python's json.dumps(e, allow_nan=False) stops there)"
    '{\n  "kind": "point"\n}\n' '' \
        '1:2: not JSON: unexpected end of input; expected string literal; a stream holds one object a line (JSON Lines): write each object without indent (json.dumps(e) without indent=, jq -c)'
    "{'kind': 'point', 'x': 0, 'y': 0}\n" '' \
        '1:2: not JSON: invalid literal; this is a Python dict as print(e) writes it: print json.dumps(e) instead'
    '\xff\xfe{\x00"\x00k\x00\n\x00' '' \
        '1:1: not JSON: invalid literal; the stream is UTF-16 (Windows PowerShell 5.1 writes its pipes and > so): write it as UTF-8'
    '{"kind":"drawing"}\n{"kind":"drawing"}\n' '' \
        '2:9: a second drawing line (the first is line 1): a stream holds one; a script that writes a drawing line of its own passes on none from its input'
    '{"x1":1}\n' '' '1:1: missing field "kind"'
    '{"kind":3}\n' '' '1:9: "kind" must be a text'
    '{"kind":"lines"}\n' '' '1:9: unknown kind "lines"'
    "$line}\n"'{"kind":"drawing"}\n' '' '2:9: the drawing line must come before every entity'
    '{"kind":"line","x1":0,"y1":0,"x2":1}\n' '' '1:1: line is missing field "y2"'
    '{"kind":"dim","label":{"x1":0,"y1":0,"x2":1,"y2":0,"text":"1"}}\n' '' '1:1: dim is missing field "line"'
    "{\"kind\":\"dim\",$dim_line,\"label\":{\"x1\":0,\"y1\":0,\"x2\":1,\"text\":\"1\"}}\n" '' \
        '1:60: dim label is missing field "y2"'
    "$line,\"x1\":\"0\"}\n" '' '1:49: field "x1" given twice'
    '{"kind":"line","x1":"0","y1":0,"x2":1,"y2":0}\n' '' '1:21: "x1" must be a number'
    "$line,\"color\":1.5}\n" '' '1:52: "color" must be an integer'
    "$text,\"font\":7,\"text\":\"a\"}\n" '' '1:60: "font" must be a text'
    '{"kind":"dim","line":5}\n' '' '1:22: "line" must be an object'
    '{"kind":"drawing","bz":1}\n' '' '1:24: "bz" must be true or false'
    '{"kind":"drawing","group_names":"x"}\n' '' '1:33: "group_names" must be an array'
    "$line,\"group\":16}\n" '' '1:52: "group" must be 0 to 15, not 16'
    "$line,\"flags\":-1}\n" '' '1:52: "flags" must be 0 to 31, not -1'
    "$line,\"color\":2147483648}\n" '' '1:52: "color" must be -2147483648 to 2147483647, not 2147483648'
    "$line,\"width\":1e400}\n" '' '1:52: number beyond the range of a double'
    '{"kind":"text","type":10}\n' '' '1:23: "type" must be 0 to 9, not 10'
    '{"kind":"solid","points":5}\n' '' '1:26: "points" must be 2 to 4, not 5'
    "{\"kind\":\"dim\",$dim_line,\"label\":{\"type\":3,\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0,\"text\":\"1\"}}\n" '' \
        '1:68: "type" of a dim label must be 2'
    '{"kind":"drawing","group_scales":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]}\n' '' \
        '1:34: "group_scales" has at most 16 entries'
    '{"kind":"drawing","ipoints":[{"x":1,"y":2}]}\n' '' '1:30: "ipoints" entry 0 must be null'
    '{"kind":"drawing","encoding":"latin1"}\n' '' \
        '1:30: "encoding" must be "ansi", "utf-8", "utf-16le" or "utf-16be"'
    "$line,\"colour\":3}\n" '' '1:53: line has no field "colour"'
    "{\"kind\":\"dim\",\"line\":{\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0,\"curve\":0},\"label\":{}}\n" '' \
        '1:59: dim line has no field "curve"'
    '{"kind":"solid","points":2,"x1":0,"y1":0,"x2":1,"y2":0,"x3":1}\n' '' '1:61: 2-point solid has no field "x3"'
    '{"kind":"drawing","colour":1}\n' '' '1:28: the drawing line has no field "colour"'
    '{"kind":"solid","x1":0}\n' '' '1:1: a solid needs "points" or "form"'
    '{"kind":"solid","points":2,"form":"sc"}\n' '' '1:35: a solid has "points" or "form", not both'
    '{"kind":"solid","form":"sx"}\n' '' '1:24: "form" must be "sc", "se", "so" or "sg"'
    "$text,\"text\":\"a\\\\nb\"}\n" '' '1:60: "text" cannot hold a line break or NUL'
    "$text,\"text\":\"a\\\\u0000b\"}\n" '' '1:60: "text" cannot hold a line break or NUL'
    '{"kind":"drawing","layer_names":["a\\rb"]}\n' '' '1:34: "layer_names" cannot hold a line break or NUL'
    # Nothing came from entities (it failed, say): a command file that draws nothing is not written.
    '' '' '1:1: the stream is empty: the program that wrote it stopped before its first line'
    '\n\n' '--hd' '2:1: the stream is empty: the program that wrote it stopped before its first line'
    # A producer that stopped early, between lines or within one: no part of its stream is built.
    '{"kind":"drawing"}\n{"kind":"point","x":0,"y":0}\n' '' \
        '3:1: the stream stops before its closing line {"kind":"end"}: the program that wrote it stopped early'
    '{"kind":"drawing"}\n{"kind":"point","x":0,"y":' '' \
        "2:27: not JSON: unexpected end of input; expected '[', '{', or a literal; the stream breaks off within this line: the program that wrote it stopped early"
    '{"kind":"end"}\n{"kind":"point","x":0,"y":0}\n' '' \
        "2:1: a line after the closing line {\"kind\":\"end\"} of line 1, which must be the stream's last"
    '{"kind":"end","entities":1}\n' '' '1:26: the closing line has no field "entities"'
)

# expect_refused NAME OPTIONS MESSAGE: build of $work/in.jsonl fails as said, into a missing OUT and
# into an existing one.
expect_refused() {
    local name=$1 options=$2 message=$3 status
    rm -f "$work/out.txt"
    # shellcheck disable=SC2086
    jg build "$drive$work/in.jsonl" "$drive$work/out.txt" $options >"$work/stdout" 2>"$work/stderr"
    status=$?
    if [ $status != 2 ]; then
        fail "$name: exit status $status, expected 2"
    elif [ "$(cat "$work/stderr")" != "jgdata: $message" ]; then
        fail "$name: expected \"jgdata: $message\", got: $(head -c 300 "$work/stderr")"
    elif [ -e "$work/out.txt" ]; then
        fail "$name: an output file was written"
    fi
    printf 'OLD\r\n' >"$work/out.txt"
    # shellcheck disable=SC2086
    jg build "$drive$work/in.jsonl" "$drive$work/out.txt" $options >/dev/null 2>&1
    status=$?
    if [ $status != 2 ] || [ "$(od -An -tx1 "$work/out.txt" | tr -d ' \n')" != 4f4c440d0a ]; then
        fail "$name: status $status, or an existing OUT changed"
    fi
}

for ((i = 0; i < ${#cases[@]}; i += 3)); do
    # shellcheck disable=SC2059
    printf "${cases[i]}" >"$work/in.jsonl"
    expect_refused "case $((i / 3 + 1)) (${cases[i]})" "${cases[i + 1]}" "${cases[i + 2]}"
done

# The same refusal for a stream on standard input.
printf '{"kind":"lines"}\n' | jg build - "$drive$work/stdin.txt" >/dev/null 2>"$work/stderr"
status=$?
if [ $status != 2 ] || [ "$(cat "$work/stderr")" != 'jgdata: 1:9: unknown kind "lines"' ] || [ -e "$work/stdin.txt" ]; then
    fail "standard input: status $status, stderr $(head -c 200 "$work/stderr")"
fi

# Bad arguments and files of entities and build: status 2, one message line, nothing written.
in=$drive$M264_SOURCE_DIR/examples/JWC_TEMP.TXT
printf '{"kind":"point","x":0,"y":0}\n{"kind":"end"}\n' >"$work/in.jsonl"
args() {
    local name=$1 want=$2
    shift 2
    rm -f "$work/out.txt"
    jg "$@" >/dev/null 2>"$work/stderr"
    local status=$?
    if [ $status != 2 ] || [ "$(cat "$work/stderr")" != "jgdata: $want" ] || [ -e "$work/out.txt" ]; then
        fail "$name: status $status, stderr $(head -c 200 "$work/stderr")"
    fi
}
args "entities of a missing file" "cannot open $drive$work/missing.txt" entities "$drive$work/missing.txt"
args "entities of two files" "entities takes one file; see --help" entities "$in" "$in"
args "entities with an unknown option" "unknown option --utf8" entities "$in" --utf8
args "entities --out without a file" "--out needs a file" entities "$in" --out
args "entities into a missing folder" "cannot write $drive$work/missing/out.jsonl" \
    entities "$in" --out "$drive$work/missing/out.jsonl"
args "build of a missing stream" "cannot read $drive$work/missing.jsonl" build "$drive$work/missing.jsonl" "$drive$work/out.txt"
args "build with one file" "build takes a stream and an output file; see --help" build "$drive$work/in.jsonl"
args "build with an unknown option" "unknown option --utf16; see --help" \
    build "$drive$work/in.jsonl" "$drive$work/out.txt" --utf16
args "build with --utf8 and --ansi" "--utf8 and --ansi exclude each other" \
    build "$drive$work/in.jsonl" "$drive$work/out.txt" --utf8 --ansi
args "build with a missing value" "--col needs a value" build "$drive$work/in.jsonl" "$drive$work/out.txt" --col
args "build into a missing folder" "cannot write $drive$work/missing/out.txt" \
    build "$drive$work/in.jsonl" "$drive$work/missing/out.txt"
if [ "${M264_CROSS:-0}" = 1 ]; then
    echo "skipped: entities into a full device (no /dev/full under Wine)"
else
    args "entities into a full device" "cannot write /dev/full" entities "$in" --out /dev/full
    [ -c /dev/full ] || fail "entities removed the device it could not write"
fi

# Hostile streams: each ends within the time limit, without a crash, with the status given.
hostile() {
    local name=$1 want=$2 status
    timeout 300 ${M264_RUNNER:-} "$JGDATA_BIN" build "$drive$work/in.jsonl" "$drive$work/out.txt" >/dev/null 2>"$work/stderr"
    status=$?
    if [ $status != "$want" ]; then
        fail "$name: exit status $status, expected $want; $(head -c 200 "$work/stderr")"
    fi
}
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "["; print "" }' >"$work/in.jsonl"
hostile "a million arrays within each other" 2
awk 'BEGIN { printf "{\"kind\":\"block\",\"x\":0,\"y\":0,\"name\":\""; for (i = 0; i < 1048576; i++) printf "0123456789"; print "\"}"; print "{\"kind\":\"end\"}" }' >"$work/in.jsonl"
hostile "a block name of 10 MB" 0
awk 'BEGIN { printf "{\"kind\":\"line\",\"x1\":"; for (i = 0; i < 1048576; i++) printf "1234567890"; print ",\"y1\":0,\"x2\":1,\"y2\":0}" }' >"$work/in.jsonl"
hostile "a number of ten million digits" 2
awk 'BEGIN { for (i = 0; i < 3000000; i++) printf "          "; print "" }' >"$work/in.jsonl"
hostile "a blank line of 30 MB" 2
head -c 1000000 /dev/zero >"$work/in.jsonl"
hostile "a million NUL bytes" 2

finish
