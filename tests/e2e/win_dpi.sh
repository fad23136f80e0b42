#!/usr/bin/env bash
# m264.exe under Wine at the display scales 100, 125, 150 and 200 % (LogPixels 96, 120, 144, 192):
# the client area is 295 x 172 scaled by DPI/96, every control keeps its designed place scaled the
# same way, no label is narrower than its text, Enter converts byte for byte and m264.dat keeps
# 96-DPI units. All scales share the one prefix: LogPixels is set before each start.
# Set M264_SCREENSHOT_144 to a PNG path to keep a picture of the dialog at 150 %.
source "$(dirname "$0")/lib/wine-gui.sh" || exit 1

DATA=$M264_SOURCE_DIR/tests/data/e2e/win
SELECTION=$DATA/three-solids.txt
EXPECTED=$DATA/three-solids.expected.txt
: "${M264_WINTEST_BIN:?M264_WINTEST_BIN names m264_wintest.exe}"
started=$SECONDS
gui_setup
trap 'gui_set_dpi 96; gui_cleanup' EXIT

scaled() { echo $((($1 * dpi + 48) / 96)); }
near() { [ $(($1 - $2)) -le 1 -a $(($2 - $1)) -le 1 ]; }

# The designed controls, in 96-DPI pixels relative to the client area: class, text (* ends a
# prefix), left, top, width, height, and whether the width may grow to fit the text; | between.
DESIGN='M264Panel||0|0|295|131|fixed
Static|◆線ソリッドデータを線データに変換します|8|8|241|16|fit
Static|※任意色は線色２として変換します|24|32|210|16|fit
Static|※線種は実線として変換します|24|56|185|16|fit
Static|選択した線ソリッド数：*|8|96|131|16|fit
Static||1|114|293|16|fixed
M264Panel||0|131|295|41|fixed
Button|ＯＫ (&Y)|4|135|85|35|fixed
Button|キャンセル (&N)|100|135|130|35|fixed'

# Compares the helper's report of the controls with the design, control by control in creation order.
check_layout() {
    local report=$1 i=0 cls text left top width height fit rcls rleft rtop rwidth rheight need rtext
    local -a rows
    mapfile -t rows < <(tail -n +2 "$report")
    gui_check "nine controls (got ${#rows[@]})" [ "${#rows[@]}" = 9 ]
    while IFS='|' read -r cls text left top width height fit; do
        IFS=$'\t' read -r rcls rleft rtop rwidth rheight need rtext <<<"${rows[$i]:-}"
        i=$((i + 1))
        local name="$cls '${text:-(no text)}'"
        case $text in
            *'*') gui_check "$name: text" [ "${rtext#"${text%'*'}"}" != "$rtext" ] ;;
            *) gui_check "$name: text" [ "$rtext" = "$text" ] ;;
        esac
        gui_check "$name: place $rleft,$rtop near $(scaled "$left"),$(scaled "$top")" \
            eval 'near "$rleft" "$(scaled "$left")" && near "$rtop" "$(scaled "$top")"'
        gui_check "$name: height $rheight near $(scaled "$height")" near "$rheight" "$(scaled "$height")"
        if [ "$fit" = fit ]; then
            gui_check "$name: width $rwidth, at least $(scaled "$width") - 1 and its text's $need" \
                [ "$rwidth" -ge $(($(scaled "$width") - 1)) -a "$rwidth" -ge "$need" ]
        else
            gui_check "$name: width $rwidth near $(scaled "$width")" near "$rwidth" "$(scaled "$width")"
        fi
    done <<<"$DESIGN"
}

for dpi in 96 120 144 192; do
    gui_log "== LogPixels $dpi"
    gui_set_dpi "$dpi"
    dir=$(gui_case "dpi$dpi" "$SELECTION")
    if ! gui_launch "$dir" "$GUI_WARM_TIMEOUT" || ! gui_focus "$GUI_WIN"; then
        gui_check "dialog shown at $dpi" false
        gui_wait_exit 10
        continue
    fi
    read -r x0 y0 w h < <(gui_client_geometry "$GUI_WIN")
    gui_check "client area ${w}x$h near $(scaled 295)x$(scaled 172)" \
        eval 'near "$w" "$(scaled 295)" && near "$h" "$(scaled 172)"'
    (cd "$dir" && wine "$M264_WINTEST_BIN" layout "$GUI_TITLE") >"$dir/layout.txt" 2>/dev/null
    gui_check "the helper sees $dpi DPI" [ "$(head -n1 "$dir/layout.txt" | cut -f4)" = "$dpi" ]
    check_layout "$dir/layout.txt"
    if [ "$dpi" = 144 ] && [ -n "${M264_SCREENSHOT_144:-}" ]; then
        gui_settled_shot "$GUI_WIN" "$GUI_TMP/settled.ppm"
        read -r fl fr ft fb < <(xprop -id "$GUI_WIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        import -window root "$GUI_TMP/root.png"
        convert "$GUI_TMP/root.png" -crop "$((w + fl + fr))x$((h + ft + fb))+$((x0 - fl))+$((y0 - ft))" +repage \
            "$M264_SCREENSHOT_144"
        gui_log "screenshot in $M264_SCREENSHOT_144"
    fi
    xdotool key Return
    gui_wait_exit 20
    gui_check "exit code 0" [ "$GUI_RC" = 0 ]
    gui_check "command file as expected" gui_same_file "$EXPECTED" "$dir/JWC_TEMP.TXT"
    gui_check "m264.dat keeps 96-DPI units: 50,50" cmp -s <(gui_dat_bytes 50 50) "$dir/m264.dat"

    if [ "$dpi" = 144 ]; then
        gui_log "== LogPixels 144, m264.dat with 100 and 80: scaled to 150,120"
        cp "$SELECTION" "$dir/JWC_TEMP.TXT"
        gui_dat_bytes 100 80 >"$dir/m264.dat"
        if gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN"; then
            read -r x y _ _ < <(gui_client_geometry "$GUI_WIN")
            # Outer 75,75 put the client area at x0,y0; 150,120 moves it by 75,45.
            gui_check "client area at $((x0 + 75)),$((y0 + 45)) (got $x,$y)" [ "$x" = $((x0 + 75)) -a "$y" = $((y0 + 45)) ]
            xdotool key Escape
        fi
        gui_wait_exit 10
    fi
done

gui_log "suite took $((SECONDS - started))s"
gui_result
