# Sourced by tests/e2e/linux_fault_*.sh after common.sh: a generator of large selection files and
# the check that the terminal program showed nothing but the dialog's texts.
: "${M264_BIN:?}"
export LC_ALL=C.UTF-8
unset M264_ANSI_CODEPAGE

# Writes a CP932 selection file of at least BYTES bytes: header records, then groups of attribute
# records, lines, line solids, circles, arcs, points and Japanese texts (テキスト), CR LF throughout.
gen_selection() {
    local bytes=$1 out=$2
    awk -v want="$bytes" 'BEGIN {
        ORS = "\r\n"
        n = 0
        n += out("file=C:\\drawings\\fault.drawing"); n += out("hk 0"); n += out("hzs 420 297")
        n += out("hcc 1 1 2 2 3 3 4 4 5 5"); n += out("lw1"); n += out("cn1"); n += out("cc0")
        n += out("cn\"$\202l\202r \203S\203V\203b\203N")
        for (i = 0; n < want; i++) {
            x = (i % 1000) * 10.5; y = int(i / 1000) * 7.25
            if (i % 50 == 0) { n += out(sprintf("lg%X", int(i / 50) % 16)); n += out(sprintf("ly%X", i % 16)) }
            n += out(sprintf("lc%d", 1 + i % 9)); n += out(sprintf("lt%d", 1 + i % 5))
            n += out(sprintf("%.3f %.3f %.3f %.3f", x, y, x + 5, y + 3))
            n += out("lc10 16711680")
            n += out(sprintf("sl %.3f %.3f %.3f %.3f", x, y + 1, x + 8, y + 1))
            n += out(sprintf("ci %.3f %.3f %.3f", x, y, 1 + i % 7))
            n += out(sprintf("ci %.3f %.3f 4 0 90 1 0", x, y))
            n += out(sprintf("pt %.3f %.3f", x, y))
            n += out(sprintf("ch %.3f %.3f 1 0 \"\203e\203L\203X\203g%d", x, y, i))
        }
    }
    function out(s) { print s; return length(s) + 2 }' >"$out"
}

# True when every line the terminal program printed is one of the dialog's own texts.
dialog_only() {
    local bad
    bad=$(sed 's/^ *//' "$1" | grep -v -x -E \
        -e '' -e 'm264－線ソリッドを線に変更' -e '─+' \
        -e '◆線ソリッドデータを線データに変換します' -e '※任意色は線色２として変換します' \
        -e '※線種は実線として変換します' -e '選択した線ソリッド数：[0-9]+' \
        -e '\[ＯＫ \(Y\)\]  \[キャンセル \(N\)\]' -e '> ＯＫ \(Y\)' -e '> キャンセル \(N\)' \
        -e '処理中です' -e '線ソリッド→線　変更中です' -e 'ファイル生成中です' \
        -e '線ソリッドは選択されていませんので何もせず終了します' -e '\[ＯＫ\]' \
        -e '選択ファイルを読めません：(メモリ不足|読み取りエラー)')
    [ -z "$bad" ] && return 0
    echo "not a text of the dialog: $(head -n 3 <<<"$bad")" >&2
    return 1
}

# Runs the terminal program on a folder; its output goes to $work/out and $work/err, its exit
# status to $rc.
run_m264() {
    "$M264_BIN" "$@" >"$work/out" 2>"$work/err" </dev/null
    rc=$?
}

# The outcome every fault must keep: exit status 0, nothing on the standard error, only the
# dialog's texts on the standard output.
quiet_run() {
    local what=$1
    [ "$rc" = 0 ] || fail "$what: exit status $rc"
    [ -s "$work/err" ] && fail "$what: standard error: $(head -c 300 "$work/err")"
    dialog_only "$work/out" || fail "$what: the user saw more than the dialog"
}

# The outcome of a run that failed: exit status 1, the one line on the standard error that says
# what happened ($2, a whole line), only the dialog's texts on the standard output.
failed_run() {
    local what=$1 message=$2
    [ "$rc" = 1 ] || fail "$what: exit status $rc, not 1"
    [ "$(cat "$work/err")" = "$message" ] || fail "$what: standard error was not '$message': $(head -c 300 "$work/err")"
    dialog_only "$work/out" || fail "$what: the user saw more than the dialog"
}
