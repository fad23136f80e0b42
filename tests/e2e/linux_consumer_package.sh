#!/usr/bin/env bash
# The installed package: install this build into a temporary prefix, then configure, build and
# run small projects outside the tree that find it with find_package and link JwwGaibu::jwwgaibu:
# one that sets no C++ standard and includes the headers both ways, and the quick start of
# docs/library.md exactly as the page shows it. The installed jgdata runs too.
set -euo pipefail
source "$(dirname "$0")/lib/listings.sh"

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

# jgdata comes along, and works from where it was installed.
jgdata=$tmp/prefix/bin/jgdata
[ -x "$jgdata" ] || fail "jgdata not installed in bin/"
"$jgdata" --help >"$tmp/help.txt" || fail "jgdata --help exited with $?"
grep -q '^Usage:' "$tmp/help.txt" || fail "jgdata --help printed no usage"
"$jgdata" dump "$src/tests/data/jgdata/dump_utf8.txt" >"$tmp/dump.json" || fail "jgdata dump exited with $?"
cmp "$tmp/dump.json" "$src/tests/data/jgdata/dump_utf8.json" || fail "installed jgdata dumps otherwise"
# The example script beside it, which runs the jgdata beside itself.
[ -x "$tmp/prefix/bin/texts_to_layer.py" ] || fail "texts_to_layer.py not installed beside jgdata"
cp "$src/examples/JWC_TEMP.TXT" "$tmp/JWC_TEMP.TXT"
(unset JGDATA; PATH=/usr/bin:/bin "$tmp/prefix/bin/texts_to_layer.py" 2 3 "$tmp/JWC_TEMP.TXT") ||
    fail "the installed texts_to_layer.py failed"
cmp -s "$src/examples/JWC_TEMP.TXT" "$tmp/JWC_TEMP.TXT" && fail "the installed texts_to_layer.py changed nothing"

# Each project is built as this build was: same compiler and flags (a sanitizer build needs them).
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
build_project() {  # build_project SOURCE_DIR BUILD_DIR NAME
    cmake -S "$1" -B "$2" \
        -DCMAKE_PREFIX_PATH="$tmp/prefix" \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" \
        -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
        -DCMAKE_CXX_FLAGS="$(cache CMAKE_CXX_FLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(cache CMAKE_EXE_LINKER_FLAGS)" >"$2.configure.log" 2>&1 \
        || { cat "$2.configure.log"; fail "configure $3"; }
    cmake --build "$2" >"$2.build.log" 2>&1 || { cat "$2.build.log"; fail "build $3"; }
}
build_project "$src/tests/data/consumer" "$tmp/build" "the consumer"
# It set no standard, and compiled as C++20 all the same: the package asks for it, whatever the
# compiler's default.
grep -Eq -- '-std=(c|gnu)\+\+(20|2a)' "$tmp/build/compile_commands.json" || fail "the consumer was not compiled as C++20"

# A version the package does not offer is refused.
sed 's/JwwGaibu 1.0/JwwGaibu 99.0/' "$src/tests/data/consumer/CMakeLists.txt" >"$tmp/CMakeLists.txt"
mkdir "$tmp/v99" && cp "$tmp/CMakeLists.txt" "$src/tests/data/consumer/"*.cpp "$tmp/v99/"
if cmake -S "$tmp/v99" -B "$tmp/v99/build" -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null 2>&1; then
    fail "version 99.0 accepted"
fi

out=$("$tmp/build/consumer" "$tmp/commands.txt") || fail "consumer exited with $?"
[ "$out" = "entities 2 lines 1 texts 1 circles 0 commands 9 visited 2" ] || fail "consumer printed: $out"
cmp "$tmp/commands.txt" "$src/tests/data/consumer/expected_commands.txt" || fail "command file differs"

# The quick start, its two files as the page shows them, run as the host runs a command: from
# another folder, by its full path, on JWC_TEMP.TXT beside it.
mkdir "$tmp/quickstart" "$tmp/host"
for f in CMakeLists.txt main.cpp; do
    listing "$src/docs/library.md" "quickstart/$f" >"$tmp/quickstart/$f" || fail "docs/library.md shows no quickstart/$f"
done
build_project "$tmp/quickstart" "$tmp/quickstart/build" "the quick start"
cp "$tmp/quickstart/build/mycommand" "$tmp/host/"
cp "$src/tests/data/examples/selection.txt" "$tmp/host/JWC_TEMP.TXT"
out=$(cd / && "$tmp/host/mycommand") || fail "the quick start exited with $?"
[ "$out" = "8 lines copied" ] || fail "the quick start printed: $out"
cmp "$tmp/host/JWC_TEMP.TXT" "$src/tests/data/consumer/quickstart.txt" || fail "the quick start's command file differs"
echo "consumer package: ok"
