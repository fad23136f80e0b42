# Sourced after common.sh by the tests of the external commands written as scripts: the example
# script, the jq one-liner of docs/scripts.md, and the check that a result moved the texts and
# nothing else.
: "${JGDATA_BIN:?}"
command -v jq >/dev/null || { echo "jq is not installed (scripts/install-deps.sh)" >&2; exit 1; }
export LC_ALL=C.UTF-8

script=$M264_SOURCE_DIR/examples/scripts/texts_to_layer.py
# Debian's, which install-deps.sh installs; the one first on PATH may be another.
python=/usr/bin/python3
data=$M264_SOURCE_DIR/tests/data/scripts
# The selections the scripts are tried on: the bundled example (CP932) and texts of every record
# kind, a dimension, a block and a curve, once in CP932 and once in UTF-8 with characters CP932 lacks.
selections=("$M264_SOURCE_DIR/examples/JWC_TEMP.TXT" "$data/texts_cp932.txt" "$data/texts_utf8.txt")

jg() { ${M264_RUNNER:-} "$JGDATA_BIN" "$@"; }

# The one-liner between the markers of docs/scripts.md: one command line inside a fenced block.
one_liner() {
    sed -n '/^<!-- jq-one-liner -->$/,/^<!-- \/jq-one-liner -->$/p' "$M264_SOURCE_DIR/docs/scripts.md" |
        grep -v -e '^<!--' -e '^```'
}

# The standard error of a run on one of the selections: build's note of the block each holds.
block_note='jgdata: 1 block reference was not written: the command file has no command for a block'

# has_bom FILE: whether FILE starts with the UTF-8 byte-order mark.
has_bom() { [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ]; }

# moved_only NAME SELECTION RESULT GROUP LAYER KINDS: RESULT is the command file of SELECTION with
# every entity whose kind is in KINDS (a JSON array) on GROUP and LAYER and every other entity as
# `jgdata rewrite` writes it, in SELECTION's encoding; RESULT is byte for byte what `jgdata rewrite`
# makes of it.
moved_only() {
    local name=$1 selection=$2 result=$3 group=$4 layer=$5 kinds=$6
    local d=$work/check
    rm -rf "$d"
    mkdir "$d"
    if ! jg rewrite "$drive$selection" "$drive$d/rewritten.txt" || ! jg entities "$drive$d/rewritten.txt" >"$d/want.jsonl" ||
        ! jg entities "$drive$result" >"$d/got.jsonl" || ! jg rewrite --hd "$drive$result" "$drive$d/again.txt"; then
        fail "$name: jgdata could not read the selection or the result"
        return
    fi
    local of_kinds='(.kind | IN($kinds[]))'
    local moving on_target
    moving=$(jq -c --argjson kinds "$kinds" "select($of_kinds)" "$d/want.jsonl" | wc -l)
    on_target=$(jq -c --argjson kinds "$kinds" --argjson g "$group" --argjson l "$layer" \
        "select($of_kinds and .group == \$g and .layer == \$l)" "$d/want.jsonl" | wc -l)
    # A selection whose entities of these kinds all stood there already would show nothing.
    if [ "$moving" = 0 ] || [ "$moving" = "$on_target" ]; then
        fail "$name: the selection has nothing to move ($moving of $kinds, $on_target on the target)"
    fi
    local off
    # A dimension's line and label carry a layer too, which moves with it.
    off=$(jq -c --argjson kinds "$kinds" --argjson g "$group" --argjson l "$layer" \
        "select($of_kinds and ([.. | objects | select(has(\"group\")) | [.group, .layer]] | any(. != [\$g, \$l])))" \
        "$d/got.jsonl")
    [ -z "$off" ] || fail "$name: not on layer $group-$layer: $(head -n 2 <<<"$off")"
    # Apart from the layers of the moved entities, the result reads back as the rewrite does.
    local apart="if $of_kinds then del(.group, .layer, .line.group, .line.layer, .label.group, .label.layer) else . end"
    jq -c --argjson kinds "$kinds" "$apart" "$d/want.jsonl" >"$d/want.apart"
    jq -c --argjson kinds "$kinds" "$apart" "$d/got.jsonl" >"$d/got.apart"
    if ! diff "$d/want.apart" "$d/got.apart" >"$d/diff"; then
        fail "$name: other than the layers of $kinds, the result differs from the rewrite:"
        head -n 6 "$d/diff" >&2
    fi
    cmp -s "$result" "$d/again.txt" || fail "$name: the result is not what jgdata rewrite writes of it"
    local sel_bom=no res_bom=no
    has_bom "$selection" && sel_bom=yes
    has_bom "$result" && res_bom=yes
    [ "$sel_bom" = "$res_bom" ] || fail "$name: UTF-8 mark $res_bom in the result, $sel_bom in the selection"
}
