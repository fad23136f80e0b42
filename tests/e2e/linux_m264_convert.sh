#!/usr/bin/env bash
# m264 --yes on the fixture selections: the command file byte for byte as worked out by hand, the
# dialog's texts in order, and the window position file written and read back.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${M264_BIN:?}"
data=$M264_SOURCE_DIR/tests/data/e2e

export LC_ALL=C.UTF-8

# The fixtures are what they claim to be: CP932 without a mark, UTF-8 with one.
[ "$(head -c 3 "$data/cp932/JWC_TEMP.TXT" | od -An -tx1 | tr -d ' ')" != efbbbf ] || fail "cp932 fixture starts with a mark"
iconv -f CP932 -t UTF-8 "$data/cp932/JWC_TEMP.TXT" >/dev/null || fail "cp932 fixture is not CP932"
iconv -f UTF-8 -t UTF-8 "$data/cp932/JWC_TEMP.TXT" >/dev/null 2>&1 && fail "cp932 fixture is plain UTF-8"
[ "$(head -c 3 "$data/utf8/JWC_TEMP.TXT" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "utf8 fixture has no mark"

for kind in cp932 utf8; do
    dir=$work/$kind
    mkdir -p "$dir"
    cp "$data/$kind/JWC_TEMP.TXT" "$dir/"
    "$M264_BIN" --yes --dir "$dir" >"$work/$kind.out" 2>"$work/$kind.err"
    rc=$?
    [ "$rc" = 0 ] || fail "$kind: exit code $rc"
    [ -s "$work/$kind.err" ] && fail "$kind: wrote to stderr: $(cat "$work/$kind.err")"
    cmp "$dir/JWC_TEMP.TXT" "$data/$kind/expected.TXT" || fail "$kind: command file differs from the expected one"

    # Caption, labels, count, the pressed button and the status lines, in this order.
    expected_screen=$(printf '%s\n' \
        'm264－線ソリッドを線に変更' \
        '◆線ソリッドデータを線データに変換します' \
        '  ※任意色は線色２として変換します' \
        '  ※線種は実線として変換します' \
        '選択した線ソリッド数：3' \
        '[ＯＫ (Y)]  [キャンセル (N)]' \
        '> ＯＫ (Y)' \
        '  処理中です' \
        '  線ソリッド→線　変更中です' \
        '  ファイル生成中です')
    got_screen=$(grep -v -e '^$' -e '^─' "$work/$kind.out")
    [ "$got_screen" = "$expected_screen" ] || fail "$kind: dialog output was:
$got_screen"

    # No window position file before: the default position is stored.
    printf '\xef\xbb\xbf50\r\n50\r\n' >"$work/dat.expected"
    cmp "$dir/m264.dat" "$work/dat.expected" || fail "$kind: m264.dat after a first run"
    [ "$(ls -A "$dir" | wc -l)" = 2 ] || fail "$kind: other files left: $(ls -A "$dir")"
done

# The position read is the position written back, in the program's own form.
dir=$work/roundtrip
mkdir -p "$dir"
cp "$data/cp932/JWC_TEMP.TXT" "$dir/"
printf -- '-1200\n300\n' >"$dir/m264.dat"
"$M264_BIN" --yes --dir "$dir" >/dev/null || fail "roundtrip: exit code $?"
printf '\xef\xbb\xbf-1200\r\n300\r\n' >"$work/dat.expected"
cmp "$dir/m264.dat" "$work/dat.expected" || fail "roundtrip: m264.dat not written back"
cmp "$dir/JWC_TEMP.TXT" "$data/cp932/expected.TXT" || fail "roundtrip: command file differs"

# A dot in the folder's name and a path given with a trailing separator change nothing.
dir=$work/folder.with.dots
mkdir -p "$dir"
cp "$data/utf8/JWC_TEMP.TXT" "$dir/"
"$M264_BIN" --yes --dir "$dir/" >/dev/null || fail "dotted folder: exit code $?"
cmp "$dir/JWC_TEMP.TXT" "$data/utf8/expected.TXT" || fail "dotted folder: command file differs"
[ -f "$dir/m264.dat" ] || fail "dotted folder: no m264.dat"

finish
