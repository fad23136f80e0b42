#!/usr/bin/env bash
# Runs a Windows program of the build under Wine (64-bit), as the test emulator of the Windows build.
#
# - A prefix of its own below the build folder (M264_WINEPREFIX overrides; default ./.wineprefix),
#   made once, under a lock: tests started together never race to boot it.
# - Code page 932: Wine takes the ANSI code page from the C library's locale, so the program runs
#   under LANG=ja_JP.UTF-8. When the system has no such locale it is built once beside the prefix
#   (localedef, package "locales"). A prefix is always run under the same locale.
# - No display: the programs run here are console programs. Wine's own messages are silenced.
# Exit status: the program's, or 125 when Wine itself cannot be set up.
set -u

die() {
    echo "wine-run.sh: $*" >&2
    exit 125
}

command -v wine >/dev/null 2>&1 || die "wine is not installed (scripts/install-deps.sh)"
prefix=${M264_WINEPREFIX:-$PWD/.wineprefix}
case $prefix in /*) ;; *) prefix=$PWD/$prefix ;; esac
home=$(dirname "$prefix")
mkdir -p "$home" || die "cannot create $home"

export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY LC_ALL LC_CTYPE LC_MESSAGES

has_system_locale() { locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; }

exec 9>"$prefix.lock" || die "cannot open $prefix.lock"
flock 9 || die "cannot lock $prefix.lock"
if ! has_system_locale; then
    if [ ! -d "$home/locale/ja_JP.UTF-8" ]; then
        mkdir -p "$home/locale"
        localedef -i ja_JP -f UTF-8 "$home/locale/ja_JP.UTF-8" >/dev/null 2>&1 ||
            [ -d "$home/locale/ja_JP.UTF-8" ] || die "cannot build the ja_JP.UTF-8 locale (package locales)"
    fi
    export LOCPATH=$home/locale
fi
export LANG=ja_JP.UTF-8
if [ ! -f "$prefix/.m264-ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -f "$prefix/system.reg" ] || die "wineboot failed for $prefix"
    touch "$prefix/.m264-ready"
fi
flock -u 9
exec 9>&-

exec wine "$@"
