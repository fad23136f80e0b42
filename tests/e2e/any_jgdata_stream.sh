#!/usr/bin/env bash
# The entity stream carries a selection file whole: for every selection file X and rewrite options
# O, `jgdata entities X | jgdata build - OUT O` writes the bytes of `jgdata rewrite X OUT O`. The
# files: the example, every file under tests/data, and generated ones in each encoding the host
# writes (CP932 without a mark, UTF-8 with its mark, UTF-16 little- and big-endian with theirs, and
# UTF-16 with characters CP932 lacks). A text that the command file's encoding cannot carry comes out
# as rewrite writes it ("?"), and build notes where it stands.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}" "${GEN_SELECTION_BIN:?}"

jg() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@"; }

# Files with texts that the command file's encoding cannot carry: rewrite writes "?" in their place,
# and build writes the same, with a note of each such text that begins so.
declare -A noted=(
    [tests/data/jgdata/dump_utf16.txt]='jgdata: 1:1620: "current_font" holds U+FEFF, which the ANSI code page cannot carry: written as "?", as rewrite writes it; --utf8 writes a UTF-8 command file, which carries it'
    [tests/data/reader/utf8_no_bom.txt]='jgdata: 3:164: "text" holds U+FFFD and 1 more character that the ANSI code page cannot carry: written as "?", as rewrite writes them; --utf8 writes a UTF-8 command file, which carries them'
)

inputs=(examples/JWC_TEMP.TXT)
while IFS= read -r f; do inputs+=("${f#"$M264_SOURCE_DIR"/}"); done < <(find "$M264_SOURCE_DIR/tests/data" -type f \( -name '*.txt' -o -name '*.TXT' \) ! -name CMakeLists.txt | sort)

# Generated files: the same drawing in the four encodings.
${M264_RUNNER:-} "$GEN_SELECTION_BIN" 1500 "$drive$work/gen-cp932.txt" || fail "gen_selection"
{ printf '\xef\xbb\xbf'; iconv -f CP932 -t UTF-8 "$work/gen-cp932.txt"; } >"$work/gen-utf8.txt"
{ printf '\xff\xfe'; iconv -f CP932 -t UTF-16LE "$work/gen-cp932.txt"; } >"$work/gen-utf16le.txt"
{ printf '\xfe\xff'; iconv -f CP932 -t UTF-16BE "$work/gen-cp932.txt"; } >"$work/gen-utf16be.txt"
for e in cp932 utf8 utf16le utf16be; do inputs+=("GEN:$work/gen-$e.txt"); done
# UTF-16 with characters beyond CP932: their texts pass, written as rewrite writes them.
{ printf '\xff\xfe'; tail -c +4 "$M264_SOURCE_DIR/tests/data/scripts/texts_utf8.txt" | iconv -f UTF-8 -t UTF-16LE; } >"$work/beyond-utf16le.txt"
inputs+=("GEN:$work/beyond-utf16le.txt")
noted[GEN:$work/beyond-utf16le.txt]='jgdata: 17:148: "text" holds U+29E3D and 1 more character that the ANSI code page cannot carry: written as "?", as rewrite writes them; --utf8 writes a UTF-8 command file, which carries them'

options=("" "--polylines" "--hd" "--polylines --lgrp 3 --lay 5 --col 10 --scol 255 --ltp 2 --wid 3 --textcol 2 --mbs 4")
checked=0
for name in "${inputs[@]}"; do
    if [ "${name#GEN:}" != "$name" ]; then path=${name#GEN:}; else path=$M264_SOURCE_DIR/$name; fi
    if ! jg entities "$drive$path" >"$work/stream.jsonl"; then
        fail "$name: entities failed"
        continue
    fi
    for o in "${options[@]}"; do
        rm -f "$work/rewrite.txt" "$work/build.txt"
        # shellcheck disable=SC2086
        jg rewrite "$drive$path" "$drive$work/rewrite.txt" $o || fail "$name [$o]: rewrite failed"
        # shellcheck disable=SC2086
        jg build - "$drive$work/build.txt" $o <"$work/stream.jsonl" 2>"$work/stderr"
        status=$?
        if [ $status != 0 ]; then
            fail "$name [$o]: build failed: $(head -c 200 "$work/stderr")"
        elif [ -n "${noted[$name]:-}" ] && [ "$(head -n 1 "$work/stderr")" != "${noted[$name]}" ]; then
            fail "$name [$o]: expected the note \"${noted[$name]}\", got: $(head -c 300 "$work/stderr")"
        elif [ -z "${noted[$name]:-}" ] && grep -q 'cannot carry' "$work/stderr"; then
            fail "$name [$o]: a note of a text that the command file carries: $(head -c 300 "$work/stderr")"
        elif ! cmp -s "$work/rewrite.txt" "$work/build.txt"; then
            fail "$name [$o]: build wrote other bytes than rewrite"
            cmp "$work/rewrite.txt" "$work/build.txt" | head -n 3
        else
            checked=$((checked + 1))
        fi
    done
done
note "$checked command files the same from the stream as from the selection file"

# The stream to a file, and from a file: the same stream, the same command file.
jg entities "$drive$M264_SOURCE_DIR/examples/JWC_TEMP.TXT" --out "$drive$work/out.jsonl" || fail "entities --out"
jg entities "$drive$M264_SOURCE_DIR/examples/JWC_TEMP.TXT" --out - >"$work/stdout.jsonl" || fail "entities --out -"
cmp -s "$work/out.jsonl" "$work/stdout.jsonl" || fail "entities --out FILE and standard output differ"
jg build "$drive$work/out.jsonl" "$drive$work/from-file.txt" || fail "build from a file"
jg rewrite "$drive$M264_SOURCE_DIR/examples/JWC_TEMP.TXT" "$drive$work/rewrite.txt"
cmp -s "$work/from-file.txt" "$work/rewrite.txt" || fail "build from a file wrote other bytes than rewrite"

# The command file's encoding: --utf8 and --ansi over the drawing line's, and the line's over the
# default, ANSI.
mark() { head -c 3 "$1" | od -An -tx1 | tr -d ' \n'; }
encoding() {
    local name=$1 want=$2
    shift 2
    rm -f "$work/enc.txt"
    jg build "$drive$work/enc.jsonl" "$drive$work/enc.txt" "$@" || fail "$name: build failed"
    if [ "$(mark "$work/enc.txt")" = efbbbf ]; then got=utf8; else got=ansi; fi
    [ "$got" = "$want" ] || fail "$name: a command file in $got, expected $want"
}
printf '{"kind":"drawing","encoding":"utf-8"}\n{"kind":"point","x":0,"y":0}\n{"kind":"end"}\n' >"$work/enc.jsonl"
encoding "a UTF-8 drawing line" utf8
encoding "a UTF-8 drawing line and --ansi" ansi --ansi
printf '{"kind":"drawing","encoding":"utf-16le"}\n{"kind":"point","x":0,"y":0}\n{"kind":"end"}\n' >"$work/enc.jsonl"
encoding "a UTF-16 drawing line" ansi
encoding "a UTF-16 drawing line and --utf8" utf8 --utf8
printf '{"kind":"point","x":0,"y":0}\n{"kind":"end"}\n' >"$work/enc.jsonl"
encoding "no drawing line" ansi
encoding "no drawing line and --utf8" utf8 --utf8
jg build "$drive$work/enc.jsonl" "$drive$work/enc.txt" --utf8 --ansi 2>/dev/null
[ $? = 2 ] || fail "--utf8 with --ansi was not refused"

# What the command file leaves out is said on the standard error: block references, and the settings
# of a drawing line the stream does not have.
printf '{"kind":"block","x":0,"y":0,"name":"b"}\n{"kind":"point","x":0,"y":0}\n{"kind":"block","x":1,"y":0,"name":"b"}\n{"kind":"end"}\n' >"$work/said.jsonl"
jg build "$drive$work/said.jsonl" "$drive$work/said.txt" 2>"$work/stderr" || fail "build of blocks without a drawing line failed"
cat >"$work/said.want" <<'EOF'
jgdata: 2 block references were not written: the command file has no command for a block
jgdata: the stream has no drawing line; the command file takes a new drawing's settings: the ANSI code page, no widths, no "bz", and it ends on layer group 0, layer 0
EOF
cmp -s "$work/said.want" "$work/stderr" || fail "build said other than expected: $(head -c 400 "$work/stderr")"

# The help names both commands.
jg --help >"$work/help.txt"
grep -q '^  jgdata entities IN \[--out FILE|-\]' "$work/help.txt" || fail "--help lacks entities"
grep -q '^  jgdata build IN OUT \[--utf8|--ansi\]' "$work/help.txt" || fail "--help lacks build"

finish
