#!/usr/bin/env bash
# The jq one-liner of docs/scripts.md, taken from between its markers as a reader would copy it, run
# in the folder of the selection with jgdata on PATH: it writes the same bytes as the example script
# given the same layer (2 3 in the docs), on the bundled example and on texts in CP932 and in UTF-8.
# The README shows the same line.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/scripts.sh" || exit 1

line=$(one_liner)
if [ "$(grep -c . <<<"$line")" != 1 ] || [[ $line != *"jgdata entities JWC_TEMP.TXT"*"| jq "*"| jgdata build - JWC_TEMP.TXT"* ]]; then
    fail "docs/scripts.md: expected one jgdata entities | jq | jgdata build line between the markers, found: $line"
    finish
fi
grep -qxF -- "$line" "$M264_SOURCE_DIR/README.md" || fail "README.md does not show the one-liner of docs/scripts.md"
mkdir "$work/bin"
ln -s "$JGDATA_BIN" "$work/bin/jgdata"

for selection in "${selections[@]}"; do
    name=$(basename "$selection")
    mkdir -p "$work/py" "$work/jq"
    cp "$selection" "$work/py/JWC_TEMP.TXT"
    cp "$selection" "$work/jq/JWC_TEMP.TXT"
    "$python" "$script" --jgdata "$JGDATA_BIN" 2 3 "$work/py/JWC_TEMP.TXT" || fail "$name: the script failed"
    (cd "$work/jq" && PATH=$work/bin:$PATH bash -c "set -o pipefail; $line") 2>"$work/err" ||
        fail "$name: the one-liner failed: $(head -c 300 "$work/err")"
    grep -qvxF "$block_note" "$work/err" && fail "$name: the one-liner wrote to the standard error: $(head -c 300 "$work/err")"
    cmp -s "$selection" "$work/jq/JWC_TEMP.TXT" && fail "$name: the one-liner left the selection as it was"
    cmp -s "$work/py/JWC_TEMP.TXT" "$work/jq/JWC_TEMP.TXT" || fail "$name: the one-liner and the script differ"
    rm -rf "$work/py" "$work/jq"
done

finish
