#!/usr/bin/env bash
# m264.exe under Wine: the window position file. The dialog opens at 50,50 without m264.dat and at
# the stored position with one, moved onto the screen when that lies beyond it; cancelling leaves
# the file alone; after a conversion with the window
# moved, m264.dat holds the new outer position and the next start opens there.
#
# X reports the client area; the program stores the outer window. Wine keeps its own frame around
# the client area (also under openbox), so the two differ by a fixed offset, measured on the first start.
source "$(dirname "$0")/lib/wine-gui.sh" || exit 1

DATA=$M264_SOURCE_DIR/tests/data/e2e/win
SELECTION=$DATA/three-solids.txt
EXPECTED=$DATA/three-solids.expected.txt
started=$SECONDS
gui_setup

client_at() {
    local want_x=$1 want_y=$2 x y
    read -r x y _ _ < <(gui_client_geometry "$GUI_WIN")
    gui_check "client area at $want_x,$want_y (got $x,$y)" [ "$x" = "$want_x" -a "$y" = "$want_y" ]
}

gui_log "== no m264.dat: outer position 50,50"
dir=$(gui_case default "$SELECTION")
gui_launch "$dir" "$GUI_COLD_TIMEOUT" || gui_die "the dialog did not appear"
gui_focus "$GUI_WIN"
read -r x y _ _ < <(gui_client_geometry "$GUI_WIN")
dx=$((x - 50))
dy=$((y - 50))
gui_log "Wine's frame: client area at +$dx,+$dy from the outer corner"
gui_check "frame offset plausible" [ "$dx" -ge 0 -a "$dx" -le 10 -a "$dy" -ge 10 -a "$dy" -le 40 ]
xdotool key Escape
gui_wait_exit 10
gui_check "cancel writes no m264.dat" [ ! -e "$dir/m264.dat" ]

gui_log "== m264.dat with 120 and 80"
printf '\xef\xbb\xbf120\r\n80\r\n' >"$GUI_TMP/120-80.dat"
dir=$(gui_case stored "$SELECTION" "$GUI_TMP/120-80.dat")
if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
    client_at $((120 + dx)) $((80 + dy))
    xdotool key Escape
fi
gui_wait_exit 10
gui_check "cancel leaves m264.dat as it was" cmp -s "$GUI_TMP/120-80.dat" "$dir/m264.dat"

gui_log "== m264.dat with 5000 and 4000, beyond the 1024 x 768 screen: moved just inside it"
gui_dat_bytes 5000 4000 >"$GUI_TMP/far.dat"
dir=$(gui_case far "$SELECTION" "$GUI_TMP/far.dat")
if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
    read -r x y w h < <(gui_client_geometry "$GUI_WIN")
    read -r sw sh < <(xdotool getdisplaygeometry)
    gui_check "fully visible: client area ${w}x$h at $x,$y on ${sw}x$sh" \
        [ "$x" -ge 0 -a "$y" -ge 0 -a $((x + w)) -le "$sw" -a $((y + h)) -le "$sh" ]
    gui_check "in the bottom-right corner" [ $((x + w)) -ge $((sw - 10)) -a $((y + h)) -ge $((sh - 10)) ]
    xdotool key Escape
fi
gui_wait_exit 10
gui_check "the stored position stays as it was" cmp -s "$GUI_TMP/far.dat" "$dir/m264.dat"

gui_log "== m264.dat with the single line 120, no byte-order mark"
printf '120\r\n' >"$GUI_TMP/120.dat"
dir=$(gui_case one-line "$SELECTION" "$GUI_TMP/120.dat")
if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
    client_at $((120 + dx)) $((50 + dy))
    xdotool key Escape
fi
gui_wait_exit 10

gui_log "== moved, then converted: m264.dat holds the new position"
dir=$(gui_case moved "$SELECTION")
if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
    # --sync returns once X has moved the window; Wine learns of it from the same event stream,
    # ahead of the key below, so the program has its new position before it saves it.
    xdotool windowmove --sync "$GUI_WIN" 300 250
    client_at 300 250
    gui_focus "$GUI_WIN"
    xdotool key Return
fi
gui_wait_exit 20
gui_check "exit code 0" [ "$GUI_RC" = 0 ]
gui_check "command file as expected" gui_same_file "$EXPECTED" "$dir/JWC_TEMP.TXT"
gui_check "m264.dat holds $((300 - dx)),$((250 - dy))" \
    cmp -s <(gui_dat_bytes $((300 - dx)) $((250 - dy))) "$dir/m264.dat"
od -c "$dir/m264.dat" | head -n 2 >&2

gui_log "== the next start opens there"
cp "$SELECTION" "$dir/JWC_TEMP.TXT"
if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
    client_at 300 250
    xdotool key Escape
fi
gui_wait_exit 10
gui_check "cancel leaves the stored position" \
    cmp -s <(gui_dat_bytes $((300 - dx)) $((250 - dy))) "$dir/m264.dat"

gui_log "suite took $((SECONDS - started))s"
gui_result
