#!/usr/bin/env bash
# The installed package: install this build into a temporary prefix, then configure, build and
# run a small project outside the tree that finds it with find_package and links
# JwwGaibu::jwwgaibu.
set -euo pipefail

src=${M264_SOURCE_DIR:?} build=${M264_BUILD_DIR:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "install"; }

# The public headers are there; the internal ones are not, those behind the store and its command
# buffer included, so the consumer below builds without them.
inc=$tmp/prefix/include/jwwgaibu
for h in JwwGaibu.h MyFunc.h Visit.h; do [ -f "$inc/$h" ] || fail "missing header $h"; done
for h in Growth.h Platform.h PlatformDetail.h ReaderFields.h RecordFields.h TestSeams.h StoreInternals.h \
    LineBlocks.h BulkOutput.h NumberTexts.h RecordNames.h Rules.h HelperThread.h Sizes.h Utf8.h \
    TextFile.h TextSeams.h ByteScan.h; do
    [ ! -e "$inc/$h" ] || fail "internal header $h installed"
done
for h in JwwGaibu.h MyFunc.h Visit.h; do
    if grep '#include "' "$inc/$h" | grep -vq '#include "JwwGaibu.h"'; then fail "$h includes a header that is not installed"; fi
done
ls "$tmp"/prefix/lib*/libjwwgaibu.a >/dev/null || fail "missing static library"

# The consumer is built as this build was: same compiler and flags (a sanitizer build needs them).
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
cmake -S "$src/tests/data/consumer" -B "$tmp/build" \
    -DCMAKE_PREFIX_PATH="$tmp/prefix" \
    -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" \
    -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
    -DCMAKE_CXX_FLAGS="$(cache CMAKE_CXX_FLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(cache CMAKE_EXE_LINKER_FLAGS)" >"$tmp/configure.log" 2>&1 \
    || { cat "$tmp/configure.log"; fail "configure the consumer"; }
cmake --build "$tmp/build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "build the consumer"; }

# A version the package does not offer is refused.
sed 's/JwwGaibu 1.0/JwwGaibu 99.0/' "$src/tests/data/consumer/CMakeLists.txt" >"$tmp/CMakeLists.txt"
mkdir "$tmp/v99" && cp "$tmp/CMakeLists.txt" "$src/tests/data/consumer/consumer.cpp" "$tmp/v99/"
if cmake -S "$tmp/v99" -B "$tmp/v99/build" -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null 2>&1; then
    fail "version 99.0 accepted"
fi

out=$("$tmp/build/consumer" "$tmp/commands.txt") || fail "consumer exited with $?"
[ "$out" = "entities 2 lines 1 texts 1 circles 0 commands 9 visited 2" ] || fail "consumer printed: $out"
cmp "$tmp/commands.txt" "$src/tests/data/consumer/expected_commands.txt" || fail "command file differs"
echo "consumer package: ok"
