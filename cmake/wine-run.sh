#!/usr/bin/env bash
# Runs a Windows program of the build under Wine in a prefix of its own, created on first use
# below the build folder (M264_WINEPREFIX overrides). Output of Wine itself is silenced.
set -u
prefix=${M264_WINEPREFIX:-$PWD/.wineprefix}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
exec wine "$@"
