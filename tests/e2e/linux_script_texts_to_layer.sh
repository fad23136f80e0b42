#!/usr/bin/env bash
# examples/scripts/texts_to_layer.py, the example external command in Python: on the bundled example
# and on texts in CP932 and in UTF-8 it writes, in place of the selection, the command file with
# every text (with --dimensions every dimension too) on the layer given and every other entity as
# `jgdata rewrite` writes it; with --filter, between `jgdata entities` and `jgdata build`, the same.
# Without a file it takes JWC_TEMP.TXT beside itself, and it finds jgdata through --jgdata, then
# JGDATA, then beside itself, then on PATH.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/scripts.sh" || exit 1

# run_script DIR ARGS...: the script on DIR/JWC_TEMP.TXT, a copy of the selection made beforehand;
# its exit status in $rc, its output in $work/out and $work/err.
run_script() {
    local dir=$1
    shift
    (cd "$dir" && "$python" "$script" "$@") >"$work/out" 2>"$work/err"
    rc=$?
}
new_case() {
    dir=$work/$1
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$2" "$dir/JWC_TEMP.TXT"
}
quiet_success() {
    [ "$rc" = 0 ] || fail "$1: exit status $rc: $(head -c 300 "$work/err")"
    grep -qvxF "$block_note" "$work/err" && fail "$1: standard error: $(head -c 300 "$work/err")"
    [ -s "$work/out" ] && fail "$1: standard output: $(head -c 300 "$work/out")"
}

# selection | arguments | layer group and layer they name | kinds moved
cases=()
for s in "${selections[@]}"; do
    cases+=("$s|2 3|2 3|[\"text\"]" "$s|--dimensions F a|15 10|[\"text\",\"dim\"]")
done
for c in "${cases[@]}"; do
    IFS='|' read -r selection args target kinds <<<"$c"
    name="$(basename "$selection") $args"
    new_case moved "$selection"
    read -r -a words <<<"$args"
    run_script "$dir" --jgdata "$JGDATA_BIN" "${words[@]}" "$dir/JWC_TEMP.TXT"
    quiet_success "$name"
    read -r group layer <<<"$target"
    moved_only "$name" "$selection" "$dir/JWC_TEMP.TXT" "$group" "$layer" "$kinds"
    # With --filter, as the middle of a pipe (the form jgdata run takes), the same command file.
    cp "$dir/JWC_TEMP.TXT" "$work/whole.txt"
    new_case filtered "$selection"
    (cd "$dir" && set -o pipefail && "$JGDATA_BIN" entities JWC_TEMP.TXT |
        "$python" "$script" --filter "${words[@]}" | "$JGDATA_BIN" build - JWC_TEMP.TXT --hd) 2>"$work/err" ||
        fail "$name --filter: the pipe failed: $(head -c 300 "$work/err")"
    cmp -s "$work/whole.txt" "$dir/JWC_TEMP.TXT" || fail "$name --filter: another command file than the whole script's"
done

# Run on its own result, the script changes nothing more.
new_case twice "$data/texts_utf8.txt"
run_script "$dir" --jgdata "$JGDATA_BIN" 2 3 JWC_TEMP.TXT
cp "$dir/JWC_TEMP.TXT" "$work/once.txt"
run_script "$dir" --jgdata "$JGDATA_BIN" 2 3 JWC_TEMP.TXT
quiet_success "second run"
cmp -s "$work/once.txt" "$dir/JWC_TEMP.TXT" || fail "a second run changed its own result"

# Where the script finds jgdata and the selection: a copy of it in a folder with JWC_TEMP.TXT and
# no file argument. A stand-in that fails shows which jgdata ran.
new_case reference "$M264_SOURCE_DIR/examples/JWC_TEMP.TXT"
run_script "$dir" --jgdata "$JGDATA_BIN" 2 3 JWC_TEMP.TXT
reference=$dir/JWC_TEMP.TXT
mkdir -p "$work/real" "$work/fake"
ln -s "$JGDATA_BIN" "$work/real/jgdata"
printf '#!/bin/sh\necho "jgdata: the stand-in ran" >&2\nexit 3\n' >"$work/fake/jgdata"
chmod +x "$work/fake/jgdata"
# name | jgdata beside the script | folder on PATH | JGDATA | --jgdata | outcome
lookups=(
    "beside the script|real||||ok"
    "on PATH||real|||ok"
    "beside the script before PATH|fake|real|||stand-in"
    "JGDATA before beside the script|fake||real||ok"
    "--jgdata before JGDATA|||fake|real|ok"
    "--jgdata before beside the script|fake|||real|ok"
)
for c in "${lookups[@]}"; do
    IFS='|' read -r name beside on_path env option outcome <<<"$c"
    new_case lookup "$M264_SOURCE_DIR/examples/JWC_TEMP.TXT"
    cp "$script" "$dir/"
    [ -n "$beside" ] && ln -s "$work/$beside/jgdata" "$dir/jgdata"
    args=()
    [ -n "$option" ] && args=(--jgdata "$work/$option/jgdata")
    path=/usr/bin:/bin
    [ -n "$on_path" ] && path=$work/$on_path:$path
    (
        cd "$work" || exit 1
        if [ -n "$env" ]; then export JGDATA=$work/$env/jgdata; else unset JGDATA; fi
        PATH=$path "$python" "$dir/texts_to_layer.py" "${args[@]}" 2 3
    ) >"$work/out" 2>"$work/err"
    rc=$?
    if [ "$outcome" = ok ]; then
        quiet_success "$name"
        cmp -s "$reference" "$dir/JWC_TEMP.TXT" || fail "$name: the result differs from the one with --jgdata"
    else
        [ "$rc" = 3 ] && grep -qx 'jgdata: the stand-in ran' "$work/err" ||
            fail "$name: expected the stand-in's status 3 and message, got $rc: $(head -c 300 "$work/err")"
        cmp -s "$M264_SOURCE_DIR/examples/JWC_TEMP.TXT" "$dir/JWC_TEMP.TXT" || fail "$name: the selection changed"
    fi
done

finish
