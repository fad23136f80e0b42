#!/usr/bin/env bash
# Every way of not converting leaves JWC_TEMP.TXT byte for byte as it was and writes no m264.dat:
# --cancel, Esc, n, end of input, OK on a folder with nothing to convert, and OK on a selection file
# that cannot be read.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${M264_BIN:?}"
data=$M264_SOURCE_DIR/tests/data/e2e

export LC_ALL=C.UTF-8
message='線ソリッドは選択されていませんので何もせず終了します'

# name | arguments | what stdin holds ("-" for none at all)
cases=(
    "cancel option|--cancel|-"
    "cancel option with y waiting|--cancel|y"
    "Esc||$(printf '\033')"
    "n||n"
    "N||N"
    "no||no"
    "end of input||-"
    "unknown answers then end of input||maybe"
)

for kind in cp932 utf8; do
    for c in "${cases[@]}"; do
        IFS='|' read -r name args input <<<"$c"
        dir=$work/case
        rm -rf "$dir"
        mkdir -p "$dir"
        cp "$data/$kind/JWC_TEMP.TXT" "$dir/"
        # shellcheck disable=SC2086
        if [ "$input" = - ]; then
            "$M264_BIN" $args --dir "$dir" </dev/null >"$work/out" 2>"$work/err"
        else
            printf '%s\n' "$input" | "$M264_BIN" $args --dir "$dir" >"$work/out" 2>"$work/err"
        fi
        rc=$?
        [ "$rc" = 0 ] || fail "$kind, $name: exit code $rc"
        cmp -s "$dir/JWC_TEMP.TXT" "$data/$kind/JWC_TEMP.TXT" || fail "$kind, $name: JWC_TEMP.TXT changed"
        [ -e "$dir/m264.dat" ] && fail "$kind, $name: m264.dat written"
        [ "$(ls -A "$dir")" = JWC_TEMP.TXT ] || fail "$kind, $name: files left: $(ls -A "$dir")"
        grep -q '選択した線ソリッド数：3' "$work/out" || fail "$kind, $name: count not shown"
        grep -q '> キャンセル (N)' "$work/out" || fail "$kind, $name: cancel not shown"
        grep -q -e '処理中です' -e "$message" "$work/out" && fail "$kind, $name: conversion or message shown"
    done
done

# A window position file is left alone by a cancel.
dir=$work/keepdat
mkdir -p "$dir"
cp "$data/cp932/JWC_TEMP.TXT" "$dir/"
printf '120\r\n80\r\n' >"$dir/m264.dat"
cp "$dir/m264.dat" "$work/dat.before"
"$M264_BIN" --cancel --dir "$dir" >/dev/null || fail "keepdat: exit code $?"
cmp -s "$dir/m264.dat" "$work/dat.before" || fail "keepdat: m264.dat changed by a cancel"

# An empty folder: count 0; OK shows the message and nothing at all is written.
for how in yes line; do
    dir=$work/empty-$how
    mkdir -p "$dir"
    if [ "$how" = yes ]; then
        "$M264_BIN" --yes --dir "$dir" </dev/null >"$work/out" 2>"$work/err"
    else
        printf 'y\n' | "$M264_BIN" --dir "$dir" >"$work/out" 2>"$work/err"
    fi
    rc=$?
    [ "$rc" = 0 ] || fail "empty folder ($how): exit code $rc"
    grep -qx '選択した線ソリッド数：0' "$work/out" || fail "empty folder ($how): count 0 not shown"
    grep -qx "$message" "$work/out" || fail "empty folder ($how): message not shown"
    grep -q '処理中です' "$work/out" && fail "empty folder ($how): a conversion ran"
    [ -z "$(ls -A "$dir")" ] || fail "empty folder ($how): files written: $(ls -A "$dir")"
done

# A selection without line solids: the same message, the file untouched.
dir=$work/nosolids
mkdir -p "$dir"
printf 'lc2\r\nci 0 0 5\r\n0 0 1 1\r\n' >"$dir/JWC_TEMP.TXT"
cp "$dir/JWC_TEMP.TXT" "$work/nosolids.before"
"$M264_BIN" --yes --dir "$dir" >"$work/out" || fail "no solids: exit code $?"
grep -qx "$message" "$work/out" || fail "no solids: message not shown"
cmp -s "$dir/JWC_TEMP.TXT" "$work/nosolids.before" || fail "no solids: JWC_TEMP.TXT changed"
[ -e "$dir/m264.dat" ] && fail "no solids: m264.dat written"

# A selection file that is there but cannot be read (a link to a file whose first read fails, for
# root too): the count label says so and why, OK closes as Cancel does, without the message of an
# empty selection; the status is 1 with a line that says what happened.
dir=$work/unreadable
mkdir -p "$dir"
ln -s /proc/self/mem "$dir/JWC_TEMP.TXT"
"$M264_BIN" --yes --dir "$dir" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 1 ] || fail "unreadable: exit code $rc"
grep -qx '選択ファイルを読めません：読み取りエラー' "$work/out" || fail "unreadable: label not shown"
grep -qF '選択した線ソリッド数' "$work/out" && fail "unreadable: a count was shown"
grep -qx "$message" "$work/out" && fail "unreadable: the message of an empty selection was shown"
grep -q '処理中です' "$work/out" && fail "unreadable: a conversion ran"
[ "$(cat "$work/err")" = "m264: cannot read JWC_TEMP.TXT; nothing was converted" ] ||
    fail "unreadable: standard error: $(cat "$work/err")"
[ "$(readlink "$dir/JWC_TEMP.TXT")" = /proc/self/mem ] || fail "unreadable: JWC_TEMP.TXT replaced"
[ "$(ls -A "$dir")" = JWC_TEMP.TXT ] || fail "unreadable: files written: $(ls -A "$dir")"

finish
