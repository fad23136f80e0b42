#!/usr/bin/env bash
# m264.exe under Wine: Esc held down during a large conversion stops the output. The command file
# then holds only what is queued after the stop: the closing layer-group and layer lines, or "hq"
# when they have nothing to write. The window position is still stored.
# M264_ESC_ENTITIES sets the selection's size (line solids plus as many lines).
source "$(dirname "$0")/lib/wine-gui.sh" || exit 1

entities=${M264_ESC_ENTITIES:-300000}
started=$SECONDS
gui_setup

# Layers 1 and 2 alternate, so the last layer written before the stop may be either; the first
# layer read (the one the closing commands restore) is 1.
selection=$GUI_TMP/large.txt
awk -v n="$entities" 'BEGIN {
    printf "lg0\r\nly1\r\nlc1\r\nlt1\r\n"
    for (i = 1; i <= n; i++) {
        printf "ly%d\r\nsl %d 0 %d 10\r\n%d 20 %d 30\r\n", 1 + i % 2, i, i, i, i
    }
}' >"$selection"
gui_log "selection: $((entities * 2)) entities, $(stat -c %s "$selection") bytes"

gui_log "== the whole run, status line shown while it blocks the window"
dir=$(gui_case whole "$selection")
gui_launch "$dir" 120 || gui_die "the dialog did not appear"
gui_focus "$GUI_WIN"
returned=$(date +%s.%N)
xdotool key Return
# The status line is drawn once the run has begun; pictures are taken until it shows or the run ends.
status_drawn=0
while kill -0 "$GUI_PID" 2>/dev/null; do
    if import -window "$GUI_WIN" "ppm:$GUI_TMP/running.ppm" 2>/dev/null &&
        [ "$(convert "$GUI_TMP/running.ppm" -crop 289x14+3+115 +repage -format '%k' info:)" -gt 1 ]; then
        status_drawn=1
        break
    fi
done
gui_wait_exit 120
run_time=$(awk -v a="$returned" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
gui_log "the run took ${run_time}s"
gui_check "exit code 0" [ "$GUI_RC" = 0 ]
gui_check "status line drawn during the run" [ "$status_drawn" = 1 ]
gui_check "the whole selection written" \
    [ "$(head -n 5 "$dir/JWC_TEMP.TXT" | tr -d '\r' | paste -sd ' ')" = "hd lg0 ly2 lc1 lt1" ]
gui_check "converted lines written" [ "$(grep -c '^[0-9]* 0 [0-9]* 10' "$dir/JWC_TEMP.TXT")" = "$entities" ]

gui_log "== Esc held down during the run"
dir=$(gui_case held "$selection")
gui_launch "$dir" 120 || gui_die "the dialog did not appear"
gui_focus "$GUI_WIN"
xdotool key Return
# Esc goes down right after Return and stays down: the keys reach the program in order, so Return
# starts the run however soon Esc follows, and Esc is down at the bulk output's first test at the
# latest. (Pressing it later, timed from the whole run above, is not reliable: the run's length
# varies with the machine's load.)
xdotool keydown Escape
pressed=$SECONDS
gui_wait_exit 120
xdotool keyup Escape
gui_log "run ended $((SECONDS - pressed))s after Esc went down"
gui_check "exit code 0" [ "$GUI_RC" = 0 ]
result=$(head -c 60 "$dir/JWC_TEMP.TXT" | od -An -c | tr -s ' \n' ' ')
gui_log "command file: $result ($(stat -c %s "$dir/JWC_TEMP.TXT") bytes)"
stopped_forms() {
    local f=$1
    cmp -s "$f" <(printf 'hq\r\n') || cmp -s "$f" <(printf 'ly1\r\n') || cmp -s "$f" <(printf 'lg0\r\nly1\r\n')
}
gui_check "only what is queued after the stop" stopped_forms "$dir/JWC_TEMP.TXT"
gui_check "window position stored" cmp -s <(gui_dat_bytes 50 50) "$dir/m264.dat"
# Wine may still see Esc down in the next program until a window gets focus: start afresh.
gui_restart_server

gui_log "suite took $((SECONDS - started))s"
gui_result
