#!/usr/bin/env bash
# m264.exe under Wine and its files: a program folder named with Japanese characters and a space,
# and a command file that another program holds open without delete sharing (as a virus scanner
# does) while OK is pressed: written once it is free; held longer than the program waits, the
# selection stays byte for byte and no temporary file remains. A selection file that cannot be read
# at all: the count label says so, and OK closes as Cancel does, with no message and the file kept.
source "$(dirname "$0")/lib/wine-gui.sh" || exit 1

DATA=$M264_SOURCE_DIR/tests/data/e2e/win
SELECTION=$DATA/three-solids.txt
EXPECTED=$DATA/three-solids.expected.txt
: "${M264_WINTEST_BIN:?M264_WINTEST_BIN names m264_wintest.exe}"
started=$SECONDS
gui_setup

gui_log "== a folder named 利用者/外部 変形"
dir=$(gui_case '利用者/外部 変形' "$SELECTION")
if gui_launch "$dir" "$GUI_COLD_TIMEOUT" && gui_focus "$GUI_WIN"; then
    xdotool key Return
fi
gui_wait_exit 20
gui_check "exit code 0" [ "$GUI_RC" = 0 ]
gui_check "command file as expected" gui_same_file "$EXPECTED" "$dir/JWC_TEMP.TXT"
gui_check "m264.dat written" cmp -s <(gui_dat_bytes 50 50) "$dir/m264.dat"

# Starts the helper that holds JWC_TEMP.TXT of folder $1 for $2 ms and waits until it holds it; $3
# "lock" holds it without any sharing.
HOLD_PID=
hold() {
    local dir=$1 ms=$2 how=${3:-hold}
    (cd "$dir" && exec wine "$M264_WINTEST_BIN" "$how" JWC_TEMP.TXT "$ms") >"$dir/hold.log" 2>/dev/null &
    HOLD_PID=$!
    for _ in $(seq 300); do
        grep -q held "$dir/hold.log" && return 0
        kill -0 "$HOLD_PID" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# OK is pressed once the file is held; the program waits while it is held. The helper ends on its
# own; when it has released the file while the program still runs, the program was held up by it.
held_run() {
    local dir=$1 ms=$2 released_first=no
    if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
        if hold "$dir" "$ms"; then
            xdotool key Return
            while kill -0 "$GUI_PID" 2>/dev/null; do
                if grep -q released "$dir/hold.log"; then
                    released_first=yes
                    break
                fi
                sleep 0.05
            done
            # The program may replace the file and end between two looks; the helper has then
            # written "released" already, while one that still holds the file has not.
            grep -q released "$dir/hold.log" && released_first=yes
        else
            gui_check "the helper holds JWC_TEMP.TXT" false
            xdotool key Escape
        fi
    fi
    gui_wait_exit 20
    wait "$HOLD_PID"
    gui_check "exit code 0" [ "$GUI_RC" = 0 ]
    HELD_RELEASED_FIRST=$released_first
}

gui_log "== JWC_TEMP.TXT held for 0.7 s: written once free"
dir=$(gui_case held-short "$SELECTION")
held_run "$dir" 700
gui_check "the program was still waiting when the file came free" [ "$HELD_RELEASED_FIRST" = yes ]
gui_check "command file as expected" gui_same_file "$EXPECTED" "$dir/JWC_TEMP.TXT"
gui_check "no temporary file left" [ -z "$(ls "$dir" | grep -v -e '^JWC_TEMP.TXT$' -e '^m264' -e '\.log$')" ]

gui_log "== JWC_TEMP.TXT held for 5 s: the selection stays"
dir=$(gui_case held-long "$SELECTION")
held_run "$dir" 5000
gui_check "the program gave up before the file came free" [ "$HELD_RELEASED_FIRST" = no ]
gui_check "selection file unchanged" cmp -s "$SELECTION" "$dir/JWC_TEMP.TXT"
gui_check "no temporary file left" [ -z "$(ls "$dir" | grep -v -e '^JWC_TEMP.TXT$' -e '^m264' -e '\.log$')" ]

gui_log "== JWC_TEMP.TXT that nobody may read: the label says so, OK writes nothing"
dir=$(gui_case unreadable "$SELECTION")
if hold "$dir" 30000 lock && gui_launch "$dir" "$GUI_WARM_TIMEOUT"; then
    (cd "$dir" && wine "$M264_WINTEST_BIN" layout "$GUI_TITLE") >"$dir/layout.txt" 2>/dev/null
    gui_check "the count label says the selection file cannot be read" \
        grep -q '選択ファイルを読めません：読み取りエラー' "$dir/layout.txt"
    if [ -n "${M264_SCREENSHOT_UNREADABLE:-}" ]; then
        gui_settled_shot "$GUI_WIN" "$dir/shot.ppm" && convert "$dir/shot.ppm" "$M264_SCREENSHOT_UNREADABLE"
    fi
    gui_focus "$GUI_WIN" && xdotool key Return
else
    gui_check "the helper locks JWC_TEMP.TXT and the dialog opens" false
fi
gui_wait_exit 20
gui_check "OK closes the dialog with no message box" [ "$GUI_RC" = 0 ]
kill "$HOLD_PID" 2>/dev/null
wait "$HOLD_PID" 2>/dev/null
gui_check "selection file unchanged" cmp -s "$SELECTION" "$dir/JWC_TEMP.TXT"
gui_check "no temporary file left" [ -z "$(ls "$dir" | grep -v -e '^JWC_TEMP.TXT$' -e '^m264' -e '\.log$' -e '^layout.txt$' -e '^shot.ppm$')" ]

gui_log "suite took $((SECONDS - started))s"
gui_result
