#!/usr/bin/env bash
# The terminal m264 on a real pseudo-terminal (tmux): keys without Enter, the texts on screen, the
# terminal's settings put back on every way out, and Esc during the conversion.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${M264_BIN:?}"
data=$M264_SOURCE_DIR/tests/data/e2e
command -v tmux >/dev/null || { echo "FAILED: tmux is not installed" >&2; exit 1; }

export LC_ALL=C.UTF-8 TERM=xterm-256color
sock=m264e2e$$
cleanups+=("tmux -L '$sock' kill-server 2>/dev/null")

# Runs m264 with the given arguments in a pane of its own. After it ends the pane shows its exit
# code and whether the terminal is back in line mode with echo, on one line, so that a test that
# sees the code sees the modes too. The pane's shell traps SIGINT so
# that it outlives a Ctrl-C (m264 itself starts with the default action, as from any shell).
start() {
    local name=$1
    shift
    local cmd
    cmd=$(printf '%q ' "$M264_BIN" "$@")
    tmux -u -L "$sock" new-session -d -s "$name" -x 120 -y 50 \
        "trap : INT; $cmd; echo EXIT:\$? MODES: \$(stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\n' ' '); sleep 600"
}
screen() { tmux -u -L "$sock" capture-pane -p -t "$1" 2>/dev/null; }
# Waits until the pane shows a line containing the text.
wait_for() {
    local name=$1 text=$2 limit=${3:-100}
    for ((i = 0; i < limit; i++)); do
        screen "$name" | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    fail "$name: '$text' did not appear; the screen was:
$(screen "$name")"
    return 1
}
shows() { screen "$1" | grep -qF -- "$2"; }
keys_line='Enter, y: ＯＫ (Y)   Esc, n: キャンセル (N)'
restored='MODES: icanon echo'

# Enter converts.
d=$work/enter
mkdir -p "$d"
cp "$data/cp932/JWC_TEMP.TXT" "$d/"
start enter --dir "$d"
if wait_for enter "$keys_line"; then
    for text in 'm264－線ソリッドを線に変更' '◆線ソリッドデータを線データに変換します' \
        '※任意色は線色２として変換します' '※線種は実線として変換します' '選択した線ソリッド数：3'; do
        shows enter "$text" || fail "enter: '$text' not on screen"
    done
    shows enter '処理中です' && fail "enter: the conversion ran before a key was pressed"
    tmux -L "$sock" send-keys -t enter Enter
    if wait_for enter 'EXIT:'; then
        for text in '> ＯＫ (Y)' '処理中です' '線ソリッド→線　変更中です' 'ファイル生成中です' 'EXIT:0' "$restored"; do
            shows enter "$text" || fail "enter: '$text' not on screen"
        done
        cmp -s "$d/JWC_TEMP.TXT" "$data/cp932/expected.TXT" || fail "enter: command file differs"
        [ -f "$d/m264.dat" ] || fail "enter: no m264.dat"
    fi
fi

# Esc cancels; so does a plain n.
for key in Escape n; do
    d=$work/$key
    mkdir -p "$d"
    cp "$data/utf8/JWC_TEMP.TXT" "$d/"
    start "$key" --dir "$d"
    wait_for "$key" "$keys_line" || continue
    tmux -L "$sock" send-keys -t "$key" "$key"
    wait_for "$key" 'EXIT:' || continue
    for text in '> キャンセル (N)' 'EXIT:0' "$restored"; do
        shows "$key" "$text" || fail "$key: '$text' not on screen"
    done
    shows "$key" '処理中です' && fail "$key: a conversion ran"
    cmp -s "$d/JWC_TEMP.TXT" "$data/utf8/JWC_TEMP.TXT" || fail "$key: JWC_TEMP.TXT changed"
    [ -e "$d/m264.dat" ] && fail "$key: m264.dat written"
done

# An arrow key is no answer: its escape sequence is not taken for Esc.
d=$work/arrow
mkdir -p "$d"
cp "$data/utf8/JWC_TEMP.TXT" "$d/"
start arrow --dir "$d"
if wait_for arrow "$keys_line"; then
    tmux -L "$sock" send-keys -t arrow Up Left
    sleep 0.5
    shows arrow 'EXIT:' && fail "arrow: an arrow key ended the dialog"
    tmux -L "$sock" send-keys -t arrow y
    wait_for arrow 'EXIT:0' && shows arrow '> ＯＫ (Y)' || fail "arrow: y after the arrows did not confirm"
fi

# Nothing to convert: the message stays on screen until a key is pressed; nothing is written.
d=$work/empty
mkdir -p "$d"
start empty --dir "$d"
if wait_for empty "$keys_line"; then
    shows empty '選択した線ソリッド数：0' || fail "empty: count 0 not on screen"
    tmux -L "$sock" send-keys -t empty Enter
    if wait_for empty '線ソリッドは選択されていませんので何もせず終了します'; then
        sleep 0.5
        shows empty 'EXIT:' && fail "empty: the message box did not wait for a key"
        tmux -L "$sock" send-keys -t empty Enter
        wait_for empty 'EXIT:0' && { shows empty "$restored" || fail "empty: terminal not restored"; }
    fi
    [ -z "$(ls -A "$d")" ] || fail "empty: files written: $(ls -A "$d")"
fi

# Ctrl-C ends the program as the signal says and still puts the terminal back.
d=$work/interrupt
mkdir -p "$d"
cp "$data/cp932/JWC_TEMP.TXT" "$d/"
start interrupt --dir "$d"
if wait_for interrupt "$keys_line"; then
    tmux -L "$sock" send-keys -t interrupt C-c
    if wait_for interrupt 'EXIT:'; then
        shows interrupt 'EXIT:130' || fail "interrupt: exit code was not that of SIGINT"
        shows interrupt "$restored" || fail "interrupt: terminal not restored"
    fi
    cmp -s "$d/JWC_TEMP.TXT" "$data/cp932/JWC_TEMP.TXT" || fail "interrupt: JWC_TEMP.TXT changed"
fi

# Stopped with Ctrl-Z and brought back with fg from an interactive shell: keys again come without
# Enter, so a plain y confirms.
d=$work/suspend
mkdir -p "$d"
cp "$data/cp932/JWC_TEMP.TXT" "$d/"
tmux -u -L "$sock" new-session -d -s suspend -x 120 -y 50 "env PS1='$ ' bash --norc --noprofile -i"
tmux -L "$sock" send-keys -t suspend "$(printf '%q ' "$M264_BIN" --dir "$d")" Enter
if wait_for suspend "$keys_line"; then
    tmux -L "$sock" send-keys -t suspend C-z
    if wait_for suspend 'Stopped'; then
        # fg returns when the program ends, and only then is its file complete: the status line
        # "ファイル生成中です" comes before the file is written. The echoed command line must not hold
        # the text waited for.
        tmux -L "$sock" send-keys -t suspend 'fg; echo "EXIT"":$?"' Enter
        sleep 0.5
        tmux -L "$sock" send-keys -t suspend y
        if wait_for suspend 'EXIT:'; then
            shows suspend 'ファイル生成中です' || fail "suspend: 'ファイル生成中です' not on screen"
            shows suspend 'EXIT:0' || fail "suspend: exit code"
            cmp -s "$d/JWC_TEMP.TXT" "$data/cp932/expected.TXT" || fail "suspend: command file differs"
        fi
    fi
fi

# Esc typed while a large selection is converted stops the output: the command file then holds only
# the closing layer-group and layer commands, or the empty-buffer form, never the entities.
d=$work/stop
mkdir -p "$d"
awk 'BEGIN { printf "lg0\r\nly0\r\nlc10 255\r\n";
             for (i = 0; i < 150000; i++) printf "%d 0 %d 1\r\nsl %d 0 %d 5\r\n", i, i, i, i + 1 }' >"$d/JWC_TEMP.TXT"
start stop --yes --dir "$d"
tmux -L "$sock" send-keys -t stop Escape
if wait_for stop 'EXIT:' 600; then
    shows stop 'EXIT:0' || fail "stop: exit code"
    got=$(od -An -c "$d/JWC_TEMP.TXT" | tr -s ' \n' ' ')
    case "$got" in
        ' l g 0 \r \n l y 0 \r \n ' | ' h q \r \n ') ;;
        *) fail "stop: the command file was not cut short: $(head -c 80 "$d/JWC_TEMP.TXT" | od -An -c | head -3)" ;;
    esac
    [ -f "$d/m264.dat" ] || fail "stop: m264.dat not written after the stop"
fi

finish
