# Harness of the GUI tests of m264.exe: Wine under Xvfb with openbox, Japanese locale (code page
# 932) and fonts that draw Japanese text, driven with xdotool. Sourced by tests/e2e/win_*.sh.
#
# Environment: M264_BIN (m264.exe), M264_SOURCE_DIR, M264_BUILD_DIR; optional M264_GUI_WINEPREFIX
# (default $M264_BUILD_DIR/wineprefix-gui: a prefix of its own, since a prefix must always be run
# under the same code page), M264_GUI_VERBOSE=1 for Wine's own output.
#
# One GUI test runs at a time per prefix (a lock), because `wineserver -k` ends every program of
# the prefix. Everything started here is ended by the EXIT trap.

set -u

GUI_TITLE='m264－線ソリッドを線に変更'
GUI_MESSAGE='線ソリッドは選択されていませんので何もせず終了します'
GUI_COLD_TIMEOUT=30
GUI_WARM_TIMEOUT=15

GUI_XPID=
GUI_WMPID=
GUI_PID=
GUI_RC=
GUI_WIN=
GUI_TMP=
GUI_FAILED=0

gui_log() { printf '[%s] %s\n' "$(date +%T.%3N)" "$*" >&2; }

# Records a failed check and goes on; the script's result is gui_result's.
gui_check() {
    local what=$1
    shift
    if "$@"; then
        gui_log "ok: $what"
    else
        gui_log "FAILED: $what"
        GUI_FAILED=1
    fi
}

gui_die() {
    gui_log "ERROR: $*"
    exit 1
}

gui_result() {
    if [ "$GUI_FAILED" = 0 ]; then
        gui_log "all checks passed"
        exit 0
    fi
    exit 1
}

gui_cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -n "$GUI_XPID" ]; then
        wineserver -k >/dev/null 2>&1
        if [ -n "$GUI_PID" ]; then wait "$GUI_PID" 2>/dev/null; fi
        wineserver -w >/dev/null 2>&1
    fi
    if [ -n "$GUI_WMPID" ]; then kill "$GUI_WMPID" 2>/dev/null; wait "$GUI_WMPID" 2>/dev/null; fi
    if [ -n "$GUI_XPID" ]; then kill "$GUI_XPID" 2>/dev/null; wait "$GUI_XPID" 2>/dev/null; fi
    if [ -n "$GUI_TMP" ]; then rm -rf "$GUI_TMP"; fi
}

gui_need() {
    local missing=() t
    for t in wine wineboot wineserver Xvfb openbox wmctrl xdotool xwininfo xprop import convert \
             iconv flock localedef cmp od; do
        command -v "$t" >/dev/null 2>&1 || missing+=("$t")
    done
    [ ${#missing[@]} = 0 ] || gui_die "missing tools: ${missing[*]} (see scripts/install-deps.sh)"
    : "${M264_BIN:?M264_BIN names m264.exe}" "${M264_SOURCE_DIR:?}" "${M264_BUILD_DIR:?}"
    [ -f "$M264_BIN" ] || gui_die "no program at $M264_BIN"
}

# Wine takes its code page from the C library's locale; an ungenerated ja_JP.UTF-8 would silently
# give code page 1252. Without a system-wide one, the locale is built once below the build folder.
gui_locale() {
    unset LC_ALL LC_CTYPE LC_MESSAGES
    if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
        local dir=$M264_BUILD_DIR/locale
        if [ ! -d "$dir/ja_JP.UTF-8" ]; then
            mkdir -p "$dir"
            localedef -i ja_JP -f UTF-8 "$dir/ja_JP.UTF-8" >/dev/null 2>&1 ||
                [ -d "$dir/ja_JP.UTF-8" ] || gui_die "cannot build the ja_JP.UTF-8 locale (package locales)"
        fi
        export LOCPATH=$dir
    fi
    export LANG=ja_JP.UTF-8
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] || gui_die "ja_JP.UTF-8 locale not usable"
}

gui_lock() {
    exec 8>"$WINEPREFIX.lock"
    flock -w 900 8 || gui_die "another GUI test holds $WINEPREFIX.lock"
}

gui_start_display() {
    local try fdfile display=
    fdfile=$GUI_TMP/displayfd
    Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp -noreset 7>"$fdfile" >/dev/null 2>&1 &
    GUI_XPID=$!
    for _ in $(seq 200); do
        display=$(head -n1 "$fdfile" 2>/dev/null)
        [ -n "$display" ] && break
        sleep 0.05
    done
    [ -n "$display" ] || gui_die "Xvfb did not start"
    export DISPLAY=:$display
    for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
    # openbox sometimes fails to open a display that has just come up: retry.
    for try in 1 2 3; do
        openbox --sm-disable >/dev/null 2>&1 &
        GUI_WMPID=$!
        for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
        if kill -0 "$GUI_WMPID" 2>/dev/null && wmctrl -m >/dev/null 2>&1; then
            gui_log "display $DISPLAY, openbox (try $try)"
            return 0
        fi
        kill "$GUI_WMPID" 2>/dev/null; wait "$GUI_WMPID" 2>/dev/null
        GUI_WMPID=
    done
    gui_die "openbox did not start"
}

# The prefix is made once: wineboot, then Wine's own fonts copied in (Debian's Wine does not load
# them), Tahoma linked to IPAGothic for kana and kanji, and "MS UI Gothic" (the message box font
# under code page 932) replaced by IPAGothic.
gui_prefix() {
    if [ -f "$WINEPREFIX/.m264-gui-ready" ]; then return 0; fi
    local ipag
    ipag=$(fc-list 2>/dev/null | grep -m1 -o '^[^:]*/ipag\.ttf') ||
        ipag=$(find /usr/share/fonts -name ipag.ttf -print -quit 2>/dev/null)
    [ -n "$ipag" ] || gui_die "ipag.ttf not found (package fonts-ipafont-gothic)"
    gui_log "creating the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || gui_die "wineboot failed"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    cp "$ipag" "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v Tahoma /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null 2>&1 || gui_die "reg add failed"
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d IPAGothic /f \
        >/dev/null 2>&1 || gui_die "reg add failed"
    wineserver -w
    touch "$WINEPREFIX/.m264-gui-ready"
}

# A persistent wineserver keeps every start warm; the first program brings up Wine's services.
gui_server() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p >/dev/null 2>&1
    wine reg query 'HKCU\Software\Wine\Fonts\Replacements' >/dev/null 2>&1
}

# Sets up everything; call once at the start of a test script.
gui_setup() {
    gui_need
    export WINEPREFIX=${M264_GUI_WINEPREFIX:-$M264_BUILD_DIR/wineprefix-gui}
    export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
    gui_locale
    GUI_TMP=$(mktemp -d -t m264-gui.XXXXXX)
    trap gui_cleanup EXIT
    trap 'exit 1' INT TERM
    mkdir -p "$(dirname "$WINEPREFIX")"
    gui_lock
    gui_start_display
    gui_prefix
    gui_server
    # A run stopped half-way may have left another scale behind.
    gui_set_dpi 96
}

# Restarts the wineserver: a held Esc stays down for Wine until a window gets X focus again.
gui_restart_server() {
    gui_server
}

# A fresh program folder: m264.exe and, when given, the selection file (and a window position file).
gui_case() {
    local name=$1 selection=${2:-} dat=${3:-}
    local dir=$GUI_TMP/$name
    mkdir -p "$dir"
    cp "$M264_BIN" "$dir/m264.exe"
    if [ -n "$selection" ]; then cp "$selection" "$dir/JWC_TEMP.TXT"; fi
    if [ -n "$dat" ]; then cp "$dat" "$dir/m264.dat"; fi
    printf '%s\n' "$dir"
}

# Starts m264.exe of a folder and waits for its window (GUI_WIN).
gui_launch() {
    local dir=$1 timeout=${2:-$GUI_COLD_TIMEOUT}
    local log=$dir/wine.log
    (cd "$dir" && exec wine "$dir/m264.exe") >"$log" 2>&1 &
    GUI_PID=$!
    GUI_RC=
    GUI_WIN=$(gui_wait_window "$timeout" "") || {
        gui_log "no window within ${timeout}s"
        return 1
    }
    gui_log "window $GUI_WIN (pid $GUI_PID)"
}

# Prints the first visible window titled GUI_TITLE other than the one given.
gui_wait_window() {
    local timeout=$1 except=$2 w end
    end=$((SECONDS + timeout))
    while [ $SECONDS -lt $end ]; do
        if [ -n "$GUI_PID" ] && ! kill -0 "$GUI_PID" 2>/dev/null; then return 1; fi
        w=$(xdotool search --onlyvisible --name "^${GUI_TITLE}\$" 2>/dev/null | grep -vx "${except:-none}" | head -n1)
        if [ -n "$w" ]; then printf '%s\n' "$w"; return 0; fi
        sleep 0.05
    done
    return 1
}

# Activates a window and waits until Wine has taken the activation. openbox marks the window
# active first and then offers it the focus (WM_TAKE_FOCUS); Wine activates the window and only
# then puts the X input focus on it. Keys sent before that can be lost, keys sent after reach it.
gui_focus() {
    local w=$1 end
    timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1 ||
        timeout 5 xdotool windowfocus --sync "$w" >/dev/null 2>&1
    end=$((SECONDS + 5))
    while [ "$(xdotool getactivewindow 2>/dev/null)" != "$w" ] ||
          [ "$(xdotool getwindowfocus 2>/dev/null)" != "$w" ]; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.05
    done
}

# Takes pictures of a window's client area into $2 (PPM, which carries no time stamp) until two
# in a row are the same: the window has finished painting.
gui_settled_shot() {
    local w=$1 shot=$2 end
    end=$((SECONDS + 5))
    import -window "$w" "ppm:$shot" 2>/dev/null
    while [ $SECONDS -lt $end ]; do
        import -window "$w" "ppm:$shot.next" 2>/dev/null
        if cmp -s "$shot" "$shot.next"; then rm -f "$shot.next"; return 0; fi
        mv "$shot.next" "$shot"
    done
    return 1
}

# The display scale of the next programs started in the prefix (96 = 100 %). Wine reads it when a
# program starts, so the running wineserver may stay.
gui_set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        gui_die "cannot set LogPixels to $1"
}

# Waits for the program to end and sets GUI_RC; a program still running after the timeout is
# ended with its prefix's wineserver and counts as hung (GUI_RC=hung).
gui_wait_exit() {
    local timeout=${1:-10} end
    end=$((SECONDS + timeout))
    while [ $SECONDS -lt $end ] && kill -0 "$GUI_PID" 2>/dev/null; do sleep 0.05; done
    if kill -0 "$GUI_PID" 2>/dev/null; then
        gui_log "program still running after ${timeout}s: ending it"
        wineserver -k >/dev/null 2>&1
        wait "$GUI_PID" 2>/dev/null
        GUI_RC=hung
        gui_server
    else
        wait "$GUI_PID"
        GUI_RC=$?
    fi
    GUI_PID=
    gui_log "exit code $GUI_RC"
}

# Absolute position and size of a window's client area: "x y width height".
gui_client_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
        END {print x, y, w, h}'
}

# The window position file's bytes for a left and top: UTF-8 mark, two lines, CR LF.
gui_dat_bytes() {
    printf '\xef\xbb\xbf%s\r\n%s\r\n' "$1" "$2"
}

# A command file compared byte for byte; the difference is shown when it is not the same.
gui_same_file() {
    local expected=$1 actual=$2
    if cmp -s "$expected" "$actual"; then return 0; fi
    diff <(iconv -f CP932 -t UTF-8 "$expected" 2>/dev/null || od -c "$expected") \
         <(iconv -f CP932 -t UTF-8 "$actual" 2>/dev/null || od -c "$actual") | head -n 20 >&2
    return 1
}
