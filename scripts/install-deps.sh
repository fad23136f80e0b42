#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test tools this machine lacks, and
# generates the ja_JP.UTF-8 locale (Wine takes code page 932 from it). Runs as root, or through
# sudo otherwise; never asks a question. Does nothing, and needs no network, when all is there.
set -euo pipefail

packages=(
    # build; JSON parsing for jgdata's entity stream (header-only, also for the Windows build)
    cmake g++ make ninja-build nlohmann-json3-dev
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev hyperfine time
    # the Windows build, and running it under Wine
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix wine wine64 fonts-wine locales
    # the Windows dialog's tests: a headless display, a window manager, keys, screenshots, fonts
    xvfb xdotool openbox wmctrl imagemagick x11-utils fonts-ipafont-gothic fontconfig
    # the terminal program's tests
    tmux
    # jgdata render's tests: an XML parser; the entity stream's schema test
    libxml2-utils python3-jsonschema
    # the tests of the external commands written as scripts: the example in Python, the jq one-liner
    python3 jq
    # fuzzing, and the sanitized builds (clang and its runtimes)
    clang libclang-rt-14-dev
)

if [ "$(id -u)" = 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    as_root=(false)
fi

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    if [ "${as_root[0]:-}" = false ]; then
        echo "install-deps: not root and no sudo: install these packages as root first" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
else
    echo "install-deps: all packages present"
fi

if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    if [ "${as_root[0]:-}" = false ]; then
        echo "install-deps: no ja_JP.UTF-8 locale and no root: the Wine tests build one below their build folder"
    else
        echo "install-deps: generating the ja_JP.UTF-8 locale"
        "${as_root[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen ||
            echo 'ja_JP.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
        "${as_root[@]}" locale-gen >/dev/null
    fi
fi
