#!/usr/bin/env bash
# `jgdata run SELECTION -- PROGRAM`, with e2e_filter as the program: a program that passes the
# stream on writes build's bytes over the selection, rewrite's where rewrite has the options
# (Japanese texts, UTF-8 texts CP932 lacks, UTF-16 texts beyond CP932); one that dies half-way,
# stops half-way with status 0, writes nothing, fails after a whole stream or is killed leaves the
# selection byte for byte, with no other file beside it, a message that says why and status 2; so
# does one that cannot be started. A program that writes 200 MB before it reads
# its input, and one that reads none of it, hang nothing. Arguments reach the program as given (on
# Windows through the command line CreateProcessW takes), its standard error is jgdata's, and it
# finds PYTHONUTF8=1 in its environment unless that is set.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${JGDATA_BIN:?}" "${GEN_SELECTION_BIN:?}" "${FILTER_BIN:?}"

jg() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@"; }
filter=$drive$FILTER_BIN
scripts=$M264_SOURCE_DIR/tests/data/scripts

# A selection larger than any pipe's buffer, so that a program that stops reading leaves jgdata
# with more to write.
${M264_RUNNER:-} "$GEN_SELECTION_BIN" 3000 "$drive$work/gen.txt" || fail "gen_selection"
# UTF-16 with characters CP932 lacks.
{ printf '\xff\xfe'; tail -c +4 "$scripts/texts_utf8.txt" | iconv -f UTF-8 -t UTF-16LE; } >"$work/texts_utf16.txt"

# in_case SELECTION: a fresh folder $dir holding a copy of SELECTION as JWC_TEMP.TXT.
cases=0
in_case() {
    cases=$((cases + 1))
    dir=$work/case$cases
    mkdir "$dir"
    cp "$1" "$dir/JWC_TEMP.TXT"
}
# run_case [OPTIONS...] -- PROGRAM...: jgdata run on the case's copy; $rc, $work/err.
run_case() {
    jg run "$drive$dir/JWC_TEMP.TXT" "$@" >"$work/out" 2>"$work/err"
    rc=$?
    [ -s "$work/out" ] && fail "run wrote to its standard output: $(head -c 200 "$work/out")"
}
# kept NAME SELECTION PATTERN: the run failed with status 2 and a message matching PATTERN, and the
# folder holds SELECTION as it was and nothing else.
kept() {
    local name=$1 selection=$2 pattern=$3
    [ "$rc" = 2 ] || fail "$name: exit status $rc, expected 2"
    grep -q -E "$pattern" "$work/err" || fail "$name: no message like '$pattern': $(head -c 300 "$work/err")"
    cmp -s "$selection" "$dir/JWC_TEMP.TXT" || fail "$name: the selection file changed"
    [ "$(ls -A "$dir")" = JWC_TEMP.TXT ] || fail "$name: the folder holds $(ls -A "$dir" | tr '\n' ' ')"
}
# built NAME SELECTION [OPTIONS...]: the run succeeded and wrote what `jgdata build -` OPTIONS
# writes from SELECTION's stream.
built() {
    local name=$1 selection=$2
    shift 2
    [ "$rc" = 0 ] || fail "$name: exit status $rc: $(head -c 300 "$work/err")"
    rm -f "$work/want.txt"
    jg entities "$drive$selection" | jg build - "$drive$work/want.txt" "$@" 2>/dev/null || fail "$name: build failed"
    cmp -s "$work/want.txt" "$dir/JWC_TEMP.TXT" || fail "$name: run wrote other bytes than build"
    [ "$(ls -A "$dir")" = JWC_TEMP.TXT ] || fail "$name: the folder holds $(ls -A "$dir" | tr '\n' ' ')"
}

# The stream passed on: build's bytes, with the options of build; rewrite's where rewrite has them.
for selection in "$work/gen.txt" "$M264_SOURCE_DIR/examples/JWC_TEMP.TXT" "$scripts/texts_cp932.txt" "$scripts/texts_utf8.txt"; do
    for o in "" "--hd" "--polylines --lay 3 --col 2" "--utf8"; do
        in_case "$selection"
        # shellcheck disable=SC2086
        run_case $o -- "$filter" pass
        # shellcheck disable=SC2086
        built "$(basename "$selection") [$o]" "$selection" $o
        [ "$o" = --utf8 ] && continue
        rm -f "$work/rewrite.txt"
        # shellcheck disable=SC2086
        jg rewrite "$drive$selection" "$drive$work/rewrite.txt" $o || fail "rewrite"
        cmp -s "$work/rewrite.txt" "$dir/JWC_TEMP.TXT" || fail "$(basename "$selection") [$o]: other bytes than rewrite"
    done
done
# --utf8 writes UTF-8 where rewrite would write CP932: the same texts, read back.
in_case "$scripts/texts_cp932.txt"
run_case --utf8 -- "$filter" pass
[ "$(head -c 3 "$dir/JWC_TEMP.TXT" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "--utf8: no UTF-8 command file"

# A UTF-16 selection with characters CP932 lacks: written as rewrite writes them, each noted with
# its place and the hint --utf8; with --utf8 carried.
in_case "$work/texts_utf16.txt"
run_case -- "$filter" pass
built "UTF-16 beyond CP932" "$work/texts_utf16.txt"
rm -f "$work/rewrite.txt"
jg rewrite "$drive$work/texts_utf16.txt" "$drive$work/rewrite.txt" || fail "rewrite"
cmp -s "$work/rewrite.txt" "$dir/JWC_TEMP.TXT" || fail "UTF-16 beyond CP932: other bytes than rewrite"
grep -q -E '^jgdata: [0-9]+:[0-9]+: "text" holds U\+[0-9A-F]+.* --utf8 ' "$work/err" ||
    fail "UTF-16 beyond CP932: no note with the place and --utf8: $(head -c 300 "$work/err")"
in_case "$work/texts_utf16.txt"
run_case --utf8 -- "$filter" pass
built "UTF-16 beyond CP932, --utf8" "$work/texts_utf16.txt" --utf8

# Failures of the program: name | arguments | message after "jgdata: "
if [ "${M264_CROSS:-0}" = 1 ]; then killed='ended abnormally \(status 0xC000013A\)'; else killed='was ended by signal 9 \(Killed\)'; fi
failures=(
    "dies half-way|half 3|.*e2e_filter.* exited with status 3; .* left as it was$"
    "stops half-way with status 0|half 0|output of .*e2e_filter.*, [0-9]+:1: the stream stops before its closing line .*; .* left as it was$"
    "writes nothing|nothing|output of .*e2e_filter.*, 1:1: the stream is empty"
    "fails after a whole stream|fail 4|.*e2e_filter.* exited with status 4; "
    "fails with status 255|fail 255|.*e2e_filter.* exited with status 255; "
    "is killed after a whole stream|kill|.*e2e_filter.* $killed; "
)
for selection in "$work/gen.txt" "$scripts/texts_cp932.txt"; do
    for entry in "${failures[@]}"; do
        IFS='|' read -r name words pattern <<<"$entry"
        in_case "$selection"
        # shellcheck disable=SC2086
        run_case --hd -- "$filter" $words
        kept "$(basename "$selection"): a program that $name" "$selection" "^jgdata: $pattern"
    done
done
# A fault early in a long output: the fault is told, not the end of a program cut off.
jg entities "$drive$work/gen.txt" >"$work/gen.jsonl"
{ head -n 1 "$work/gen.jsonl"; echo '{"kind":"line",'; for _ in 1 2 3 4; do cat "$work/gen.jsonl"; done; } >"$work/bad.jsonl"
in_case "$work/gen.txt"
run_case -- "$filter" ignore "$drive$work/bad.jsonl"
kept "a fault on line 2 of a long output" "$work/gen.txt" '^jgdata: output of .*e2e_filter.*, 2:[0-9]+: .*; .* left as it was$'
in_case "$work/gen.txt"
run_case -- "$drive$work/no-such-program" pass
kept "a program that does not exist" "$work/gen.txt" "^jgdata: cannot start .*no-such-program: .*; .* left as it was$"
in_case "$work/gen.txt"
run_case -- "$drive$work"
kept "a folder as the program" "$work/gen.txt" "^jgdata: cannot start "

# Arguments jgdata refuses, before any program starts.
usage=(
    "no --|$drive$work/gen.txt $filter pass|run needs -- and the program to start"
    "nothing after --|$drive$work/gen.txt --|run needs -- and the program to start"
    "no selection|-- $filter pass|run takes one selection file"
    "an option of its own|$drive$work/gen.txt --out x -- $filter pass|unknown option --out"
)
for entry in "${usage[@]}"; do
    IFS='|' read -r name words message <<<"$entry"
    # shellcheck disable=SC2086
    jg run $words >/dev/null 2>"$work/err"
    rc=$?
    [ "$rc" = 2 ] && grep -q "^jgdata: $message" "$work/err" || fail "run with $name: status $rc, $(head -c 200 "$work/err")"
done

# A program that reads none of its input: its output is what counts. One that writes 200 MB before
# it reads on: jgdata reads it meanwhile.
jg entities "$drive$M264_SOURCE_DIR/examples/JWC_TEMP.TXT" --out "$drive$work/example.jsonl" || fail "entities"
in_case "$work/gen.txt"
run_case -- "$filter" ignore "$drive$work/example.jsonl"
built "a program that reads no input" "$M264_SOURCE_DIR/examples/JWC_TEMP.TXT"
in_case "$work/gen.txt"
run_case -- "$filter" big 200
built "a program that writes 200 MB first" "$work/gen.txt"
# Natively, what jgdata holds meanwhile: the stores, never the output (64 MiB is far above them);
# not under a sanitizer, whose own memory the figure would count.
if [ "${M264_CROSS:-0}" != 1 ] && [ -x /usr/bin/time ] && [ -z "${ASAN_OPTIONS:-}${TSAN_OPTIONS:-}" ]; then
    in_case "$work/gen.txt"
    /usr/bin/time -f %M -o "$work/peak" "$JGDATA_BIN" run "$dir/JWC_TEMP.TXT" -- "$FILTER_BIN" big 200 2>/dev/null ||
        fail "200 MB under /usr/bin/time"
    [ "$(tail -n 1 "$work/peak")" -lt 65536 ] || fail "200 MB: jgdata's peak was $(tail -n 1 "$work/peak") KiB"
    note "peak resident memory with 200 MB of output: $(tail -n 1 "$work/peak") KiB"
fi

# The arguments as given, through no shell; the program's standard error passed through, before
# jgdata's notes.
args=("a b" "" 'say "hi"' 'C:\dir\' 'a\\"b' '\\' ' ' '*' '$HOME' '%PATH%' 'a&b|c' '日本語 の 図面' 'ｶﾅ')
in_case "$scripts/texts_cp932.txt"
run_case -- "$filter" args "${args[@]}"
printf '%s\n' "${args[@]}" >"$work/want-args"
head -n ${#args[@]} "$work/err" | cmp -s "$work/want-args" - || fail "the arguments came as $(od -c "$work/err" | head -n 10)"
built "the program of the arguments" "$scripts/texts_cp932.txt"

# PYTHONUTF8=1 unless set; a value of the user's stays.
in_case "$scripts/texts_cp932.txt"
run_case -- "$filter" env PYTHONUTF8
[ "$(head -n 1 "$work/err")" = PYTHONUTF8=1 ] || fail "PYTHONUTF8: $(cat "$work/err")"
in_case "$scripts/texts_cp932.txt"
PYTHONUTF8=0 run_case -- "$filter" env PYTHONUTF8
[ "$(head -n 1 "$work/err")" = PYTHONUTF8=0 ] || fail "PYTHONUTF8 set by the user: $(cat "$work/err")"

note "$cases runs of jgdata run checked"
finish
