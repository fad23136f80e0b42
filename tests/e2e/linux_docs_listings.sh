#!/usr/bin/env bash
# The programs docs/library.md shows are the ones the build compiles and the tests run: each listing
# that names a file of the tree is that file, whole. The quick start's listings are no files of
# the tree; the consumer-package test builds and runs them as the page shows them.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/listings.sh" || exit 1
doc=$M264_SOURCE_DIR/docs/library.md

names=$(listing_names "$doc")
[ -n "$names" ] || fail "docs/library.md has no listing"
for name in $names; do
    if ! listing "$doc" "$name" >"$work/listing"; then
        fail "$name: no fenced block after its marker"
    elif [[ $name == quickstart/* ]]; then
        [ -s "$work/listing" ] || fail "$name: empty"
    elif [ ! -f "$M264_SOURCE_DIR/$name" ]; then
        fail "$name: no such file in the tree"
    elif ! cmp -s "$work/listing" "$M264_SOURCE_DIR/$name"; then
        fail "$name: the page shows it otherwise"
        diff "$M264_SOURCE_DIR/$name" "$work/listing" | head -20
    fi
done
for name in quickstart/CMakeLists.txt quickstart/main.cpp examples/recolour.cpp examples/move_texts.cpp \
    examples/delete_short_lines.cpp examples/polylines.cpp examples/command_codes.cpp; do
    grep -qx "$name" <<<"$names" || fail "docs/library.md does not show $name"
done
finish
