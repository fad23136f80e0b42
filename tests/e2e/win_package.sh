#!/usr/bin/env bash
# The release package. CPack makes the ZIP of this build afresh; it holds exactly m264.exe,
# jgdata.exe, texts_to_layer.py, texts_to_layer.bat, README-ja.txt and LICENSE.txt; its programs are the ones this build
# tested and import system DLLs only, and the unpacked jgdata.exe runs; the script is the example of
# this tree; the guide is UTF-8 with its mark and CR LF line ends, tells the two rules of the
# conversion and what jgdata.exe and the script are for; the licence is MIT. Then the unpacked
# m264.exe runs under Wine on an example selection: Enter converts it as expected, Esc leaves it,
# and the temporary files that a killed run left beside JWC_TEMP.TXT and m264.dat are gone after
# each start.
source "$(dirname "$0")/lib/wine-gui.sh" || exit 1

DATA=$M264_SOURCE_DIR/tests/data/e2e/win
SELECTION=$DATA/three-solids.txt
EXPECTED=$DATA/three-solids.expected.txt
gui_setup

pkg=$GUI_TMP/package
mkdir -p "$pkg"
gui_log "== the package"
(cd "$pkg" && cpack --config "$M264_BUILD_DIR/CPackConfig.cmake" -B "$pkg/out") >"$pkg/cpack.log" 2>&1 ||
    { cat "$pkg/cpack.log" >&2; gui_die "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$M264_BUILD_DIR/CMakeCache.txt")
zip=$pkg/out/m264-$version-win64.zip
gui_check "one package, m264-$version-win64.zip" [ "$(ls "$pkg/out"/*.zip 2>/dev/null)" = "$zip" ]
[ -f "$zip" ] || gui_die "no package"
gui_check "exactly m264.exe, jgdata.exe, texts_to_layer.py, texts_to_layer.bat, README-ja.txt and LICENSE.txt" \
    [ "$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')" = "LICENSE.txt README-ja.txt jgdata.exe m264.exe texts_to_layer.bat texts_to_layer.py " ]
unzip -q "$zip" -d "$pkg/unpacked" || gui_die "unzip failed"
exe=$pkg/unpacked/m264.exe
gui_check "m264.exe is the program of this build" cmp -s "$exe" "$M264_BIN"
gui_check "jgdata.exe is the program of this build" cmp -s "$pkg/unpacked/jgdata.exe" "${JGDATA_BIN:?}"
gui_check "texts_to_layer.py is the example of this tree" \
    cmp -s "$pkg/unpacked/texts_to_layer.py" "$M264_SOURCE_DIR/examples/scripts/texts_to_layer.py"

# Only DLLs that every Windows has: the runtimes are linked in.
system_dll() {
    case $1 in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | advapi32.dll | shell32.dll | \
        ole32.dll | oleaut32.dll | shlwapi.dll | uxtheme.dll | msvcrt.dll | ucrtbase.dll | ntdll.dll | \
        version.dll | imm32.dll | bcrypt.dll | ws2_32.dll | api-ms-win-*.dll) return 0 ;;
    esac
    return 1
}
for program in m264.exe jgdata.exe; do
    imports=$(x86_64-w64-mingw32-objdump -p "$pkg/unpacked/$program" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    gui_log "imports of $program: $(tr '\n' ' ' <<<"$imports")"
    foreign=
    for dll in $imports; do system_dll "$dll" || foreign+=" $dll"; done
    gui_check "$program: no DLL beyond the system's (found:${foreign:- none})" [ -z "$foreign" -a -n "$imports" ]
done
# The unpacked jgdata.exe starts on its own and knows the two commands scripts use.
wine "$pkg/unpacked/jgdata.exe" --help >"$pkg/help.txt" 2>/dev/null
for command in entities build; do
    gui_check "the unpacked jgdata.exe's help shows jgdata $command" grep -q "jgdata $command" "$pkg/help.txt"
done

guide=$pkg/unpacked/README-ja.txt
gui_check "guide starts with the UTF-8 mark" [ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ]
gui_check "guide is UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$guide"
gui_check "every line of the guide ends in CR LF" \
    [ "$(grep -c '' "$guide")" = "$(grep -c $'\r$' "$guide")" -a "$(tail -c 2 "$guide" | od -An -tx1 | tr -d ' ')" = 0d0a ]
for phrase in 'm264.exe' 'JWC_TEMP.TXT' '任意色は線色２として変換します' '線種は実線として変換します' \
    'キャンセル' 'LICENSE.txt' 'jgdata.exe run' 'jgdata.exe entities' 'jgdata.exe build' 'texts_to_layer.py' \
    'texts_to_layer.bat' "$(sed -n 's/\r$//; /jgdata.exe" run/p' "$M264_SOURCE_DIR/packaging/texts_to_layer.bat")" 'Python 3'; do
    gui_check "guide mentions $phrase" grep -qF "$phrase" "$guide"
done
licence=$pkg/unpacked/LICENSE.txt
gui_check "MIT licence" grep -qx 'MIT License' "$licence"
gui_check "copyright line" grep -qx 'Copyright (c) 2026 the m264 developers' "$licence"

# The unpacked program under Wine.
export M264_BIN=$exe
stale() {
    printf 'hd\r\nlg' >"$1/JWC_TEMP.TXT.m264tmp"
    printf '\xef\xbb\xbf1' >"$1/m264.dat.m264tmp"
}
no_stale() { [ ! -e "$1/JWC_TEMP.TXT.m264tmp" ] && [ ! -e "$1/m264.dat.m264tmp" ]; }

gui_log "== the unpacked program converts"
dir=$(gui_case convert "$SELECTION")
stale "$dir"
gui_launch "$dir" "$GUI_COLD_TIMEOUT" && gui_focus "$GUI_WIN" && xdotool key Return
gui_wait_exit 20
gui_check "exit code 0" [ "$GUI_RC" = 0 ]
gui_check "command file as expected" gui_same_file "$EXPECTED" "$dir/JWC_TEMP.TXT"
gui_check "m264.dat holds the position" cmp -s <(gui_dat_bytes 50 50) "$dir/m264.dat"
gui_check "temporary files of a killed run removed" no_stale "$dir"

gui_log "== the unpacked program cancels"
dir=$(gui_case cancel "$SELECTION")
stale "$dir"
gui_launch "$dir" "$GUI_WARM_TIMEOUT" && gui_focus "$GUI_WIN" && xdotool key Escape
gui_wait_exit 10
gui_check "exit code 0" [ "$GUI_RC" = 0 ]
gui_check "selection file unchanged" cmp -s "$SELECTION" "$dir/JWC_TEMP.TXT"
gui_check "no m264.dat" [ ! -e "$dir/m264.dat" ]
gui_check "temporary files of a killed run removed" no_stale "$dir"

gui_result
