#!/usr/bin/env bash
# m264.exe under Wine: the dialog's look and its keys. Enter converts, Esc, the title bar's close
# button, Alt+F4 and Tab to Cancel cancel, the accelerators Y and N, and the message box of an empty
# selection. Set M264_SCREENSHOT to a PNG path to keep a picture of the dialog.
source "$(dirname "$0")/lib/wine-gui.sh" || exit 1

DATA=$M264_SOURCE_DIR/tests/data/e2e/win
SELECTION=$DATA/three-solids.txt
EXPECTED=$DATA/three-solids.expected.txt
started=$SECONDS
gui_setup

# Outcome checks of one run in folder $1.
converted() {
    local dir=$1
    gui_check "exit code 0" [ "$GUI_RC" = 0 ]
    gui_check "command file as expected" gui_same_file "$EXPECTED" "$dir/JWC_TEMP.TXT"
    gui_check "m264.dat holds the position" cmp -s <(gui_dat_bytes 50 50) "$dir/m264.dat"
}
unchanged() {
    local dir=$1 selection=${2-$SELECTION}
    gui_check "exit code 0" [ "$GUI_RC" = 0 ]
    if [ -n "$selection" ]; then
        gui_check "selection file unchanged" cmp -s "$selection" "$dir/JWC_TEMP.TXT"
    else
        gui_check "no command file written" [ ! -e "$dir/JWC_TEMP.TXT" ]
    fi
    gui_check "no m264.dat" [ ! -e "$dir/m264.dat" ]
}
# Unique colours in a rectangle of the picture: 1 means the background alone.
colours() { convert "$1" -crop "$2" +repage -format '%k' info:; }
pixel() { convert "$1" -format "%[pixel:p{$2}]" info:; }

gui_log "== look of the dialog"
dir=$(gui_case look "$SELECTION")
gui_launch "$dir" "$GUI_COLD_TIMEOUT" || gui_die "the dialog did not appear"
gui_focus "$GUI_WIN"
read -r x y w h < <(gui_client_geometry "$GUI_WIN")
gui_check "client area 295 x 172 (got ${w}x$h)" [ "$w" = 295 -a "$h" = 172 ]
hints=$(xprop -id "$GUI_WIN" WM_NORMAL_HINTS)
gui_check "fixed size" grep -q 'minimum size: 295 by 172' <<<"$hints"
gui_check "fixed size (maximum)" grep -q 'maximum size: 295 by 172' <<<"$hints"
# Motif hints carry the window's style: functions without resize (2) and maximise (16), with
# minimise (8) and close (32).
read -r _ _ _ functions decorations _ < <(xprop -id "$GUI_WIN" _MOTIF_WM_HINTS | tr -d ',')
gui_check "minimise and close, no maximise, no resizing (functions $functions)" \
    [ $((functions & 0x12)) = 0 -a $((functions & 0x28)) = 40 ]
gui_check "no maximise button (decorations $decorations)" [ $((decorations & 0x40)) = 0 ]
gui_check "own taskbar button" bash -c "! xprop -id $GUI_WIN _NET_WM_STATE | grep -q SKIP_TASKBAR"
shot=$GUI_TMP/client.ppm
gui_check "the dialog finishes painting" gui_settled_shot "$GUI_WIN" "$shot"
gui_check "background RGB 192,220,192" [ "$(pixel "$shot" 150,80)" = 'srgb(192,220,192)' ]
gui_check "background beside the buttons" [ "$(colours "$shot" 50x25+240+140)" = 1 ]
gui_check "status line empty while waiting" [ "$(colours "$shot" 289x14+3+115)" = 1 ]
gui_check "Label1 drawn" [ "$(colours "$shot" 241x16+8+8)" -gt 1 ]
gui_check "Label2 drawn" [ "$(colours "$shot" 210x16+24+32)" -gt 1 ]
gui_check "Label3 drawn" [ "$(colours "$shot" 185x16+24+56)" -gt 1 ]
gui_check "nothing between Label3 and LabelA1" [ "$(colours "$shot" 280x20+8+74)" = 1 ]
gui_check "count label drawn" [ "$(colours "$shot" 131x16+8+96)" -gt 1 ]
if [ -n "${M264_SCREENSHOT:-}" ]; then
    read -r fl fr ft fb < <(xprop -id "$GUI_WIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    import -window root "$GUI_TMP/root.png"
    convert "$GUI_TMP/root.png" -crop "$((w + fl + fr))x$((h + ft + fb))+$((x - fl))+$((y - ft))" +repage \
        "$M264_SCREENSHOT"
    gui_log "screenshot in $M264_SCREENSHOT"
fi
xdotool key Return
gui_wait_exit 20
converted "$dir"

gui_log "== Esc cancels"
dir=$(gui_case esc "$SELECTION")
gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN" && xdotool key Escape
gui_wait_exit 10
unchanged "$dir"

gui_log "== the title bar's close button cancels"
dir=$(gui_case titlebar "$SELECTION")
if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
    read -r x y w h < <(gui_client_geometry "$GUI_WIN")
    read -r fl fr ft fb < <(xprop -id "$GUI_WIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    # openbox puts the close button at the right end of the title bar.
    xdotool mousemove $((x + w - 8)) $((y - ft / 2)) click 1
fi
gui_wait_exit 10
unchanged "$dir"

gui_log "== Alt+F4 cancels"
dir=$(gui_case altf4 "$SELECTION")
gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN" && xdotool key alt+F4
gui_wait_exit 10
unchanged "$dir"

gui_log "== accelerator N cancels"
dir=$(gui_case alt-n "$SELECTION")
gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN" && xdotool key alt+n
gui_wait_exit 10
unchanged "$dir"

gui_log "== Tab moves to Cancel, Enter then cancels"
dir=$(gui_case tab "$SELECTION")
# No wait between the keys: the dialog's one thread takes them in order, so Enter finds the focus
# (and the default) moved to Cancel.
gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN" && xdotool key Tab Return
gui_wait_exit 10
unchanged "$dir"

gui_log "== accelerator Y converts"
dir=$(gui_case alt-y "$SELECTION")
gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN" && xdotool key alt+y
gui_wait_exit 20
converted "$dir"

# The message box: a second window with the application title; Wine's msgbox channel shows its text.
expected_text=$(printf '%s' "$GUI_MESSAGE" | iconv -f UTF-8 -t UTF-16BE | od -An -v -tx1 |
    tr -d ' \n' | sed 's/\(....\)/\\\1/g')
message_box() {
    local dir=$1 box
    export WINEDEBUG=-all,+msgbox
    if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
        xdotool key Return
        if box=$(gui_wait_window 10 "$GUI_WIN"); then
            gui_log "message box $box"
            gui_check "message box owned by the dialog" \
                [ "$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" = "$(printf '0x%x' "$GUI_WIN")" ]
            gui_focus "$box"
            gui_check "the program waits for the message box" kill -0 "$GUI_PID"
            xdotool key Return
        else
            gui_check "message box shown" false
        fi
    fi
    export WINEDEBUG=-all
    gui_wait_exit 10
    gui_check "message text" grep -qF "L\"$expected_text\"" "$dir/wine.log"
    gui_check "one message box" [ "$(grep -c 'msgbox:MSGBOX_OnInit' "$dir/wine.log")" = 1 ]
}

gui_log "== no line solid: the message box, then nothing is written"
dir=$(gui_case none "$DATA/no-solids.txt")
message_box "$dir"
unchanged "$dir" "$DATA/no-solids.txt"

gui_log "== no selection file: the message box, then nothing is written"
dir=$(gui_case missing)
message_box "$dir"
unchanged "$dir" ""

gui_log "suite took $((SECONDS - started))s"
gui_result
