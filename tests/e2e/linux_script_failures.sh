#!/usr/bin/env bash
# Every way examples/scripts/texts_to_layer.py can fail leaves the selection file byte for byte and
# the folder without a temporary file, and exits with a status other than 0 and a message: bad layer
# numbers (jgdata never runs), no jgdata to be found or run, a selection jgdata cannot open, a file
# or a folder it cannot write (jgdata's own message and status), and a `jgdata entities` that fails
# or writes a broken stream (the build never starts). Root ignores permission bits, so the folder
# cases use what this machine offers and say which they skipped.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/scripts.sh" || exit 1

selection=$data/texts_cp932.txt
chmod 755 "$work"
new_case() {
    dir=$work/$1
    mkdir "$dir"
    cp "$selection" "$dir/JWC_TEMP.TXT"
}
# kept NAME STATUS PATTERN: the run failed with STATUS and a line of its standard error matching
# PATTERN, and the folder holds the selection as it was and nothing else.
kept() {
    local name=$1 status=$2 pattern=$3
    [ "$rc" = "$status" ] || fail "$name: exit status $rc, expected $status"
    grep -q -E "$pattern" "$work/err" || fail "$name: no message like '$pattern': $(head -c 300 "$work/err")"
    cmp -s "$selection" "$dir/JWC_TEMP.TXT" || fail "$name: the selection file changed"
    [ "$(ls -A "$dir")" = JWC_TEMP.TXT ] || fail "$name: the folder holds $(ls -A "$dir" | tr '\n' ' ')"
}
run_script() {
    "$python" "$script" "$@" >"$work/out" 2>"$work/err"
    rc=$?
}

# A stand-in for jgdata that notes when it runs; its entities writes the stream it is given, its build
# is jgdata's.
stand_in=$work/stand-in
cat >"$stand_in" <<EOF
#!/bin/sh
echo "\$1" >>"$work/ran"
case \$1 in
entities) echo "jgdata: the stand-in ran as \$1" >&2; printf "\$STAND_IN_STREAM"; exit "\$STAND_IN_STATUS" ;;
build) exec "$JGDATA_BIN" "\$@" ;;
esac
EOF
chmod +x "$stand_in"

# Bad layer numbers: the usage and status 2, before any jgdata runs.
for args in "16 0" "0 16" "-1 0" "G 0" "1.5 0" "0x1 2" "2"; do
    new_case "bad-layer-${args// /_}"
    read -r -a words <<<"$args"
    rm -f "$work/ran"
    run_script --jgdata "$stand_in" "${words[@]}" "$dir/JWC_TEMP.TXT"
    kept "layer arguments '$args'" 2 '^usage: texts_to_layer.py'
    [ -e "$work/ran" ] && fail "layer arguments '$args': jgdata ran"
done

# A stream jgdata broke off: the script does not start the build after a failed entities, and the
# build refuses a stream without its closing line.
# name | stream | status of entities | status of the script | message | how jgdata ran
broken=(
    'entities fails after a line|{"kind":"drawing"}\n|2|2|^jgdata: the stand-in ran as entities|entities'
    'entities ends mid-line|{"kind":"drawing"}\n{"kind":"te|0|1|^texts_to_layer: .*no JSON|entities'
    'entities stops between lines|{"kind":"drawing"}\n|0|2|^jgdata: 2:1: the stream stops before its closing line|entities build'
)
for c in "${broken[@]}"; do
    IFS='|' read -r name stream status want message ran <<<"$c"
    new_case "broken-$want-$status-${#ran}"
    rm -f "$work/ran"
    STAND_IN_STREAM=$stream STAND_IN_STATUS=$status run_script --jgdata "$stand_in" 2 3 "$dir/JWC_TEMP.TXT"
    kept "$name" "$want" "$message"
    [ "$(tr '\n' ' ' <"$work/ran")" = "$ran " ] || fail "$name: jgdata ran as: $(tr '\n' ' ' <"$work/ran")"
done

# The pipe form with a filter that dies half-way, after the lines it printed: the build refuses the
# part it got, the selection stays byte for byte, and the pipe's status is build's.
new_case pipe-dies-half-way
filter='import json, sys
for n, line in enumerate(sys.stdin):
    if n == 5:
        raise RuntimeError("the filter dies half-way")
    print(json.dumps(json.loads(line)))'
(cd "$dir" && set -o pipefail &&
    "$JGDATA_BIN" entities JWC_TEMP.TXT | "$python" -c "$filter" | "$JGDATA_BIN" build - JWC_TEMP.TXT --hd) 2>"$work/err"
rc=$?
[ "$rc" = 2 ] || fail "pipe with a filter that dies: exit status $rc, expected 2 (build's)"
grep -q '^RuntimeError: the filter dies half-way' "$work/err" || fail "pipe with a filter that dies: the filter did not die: $(head -c 300 "$work/err")"
grep -qx 'jgdata: 6:1: the stream stops before its closing line {"kind":"end"}: the program that wrote it stopped early' "$work/err" ||
    fail "pipe with a filter that dies: not build's refusal: $(tail -n 1 "$work/err")"
cmp -s "$selection" "$dir/JWC_TEMP.TXT" || fail "pipe with a filter that dies: the selection changed"
[ "$(ls -A "$dir")" = JWC_TEMP.TXT ] || fail "pipe with a filter that dies: the folder holds $(ls -A "$dir" | tr '\n' ' ')"

# No jgdata: none beside the script, none on PATH, none named; or the one named cannot run.
new_case no-jgdata
cp "$script" "$dir/"
(unset JGDATA; PATH=/usr/bin:/bin "$python" "$dir/texts_to_layer.py" 2 3) >"$work/out" 2>"$work/err"
rc=$?
rm "$dir/texts_to_layer.py"
kept "no jgdata anywhere" 1 '^texts_to_layer: no jgdata'
new_case jgdata-missing
run_script --jgdata "$work/missing/jgdata" 2 3 "$dir/JWC_TEMP.TXT"
kept "--jgdata naming no file" 1 '^texts_to_layer: cannot run'
new_case jgdata-folder
JGDATA=$work run_script 2 3 "$dir/JWC_TEMP.TXT"
kept "JGDATA naming a folder" 1 '^texts_to_layer: cannot run'

# jgdata's own failures, its message passed on.
new_case no-selection
mv "$dir/JWC_TEMP.TXT" "$work/elsewhere.txt"
run_script --jgdata "$JGDATA_BIN" 2 3 "$dir/JWC_TEMP.TXT"
[ "$rc" = 2 ] || fail "missing selection: exit status $rc, expected 2"
grep -q '^jgdata: cannot open' "$work/err" || fail "missing selection: not jgdata's message: $(head -c 300 "$work/err")"
[ -z "$(ls -A "$dir")" ] || fail "missing selection: the folder holds $(ls -A "$dir" | tr '\n' ' ')"

new_case read-only-file
chmod 444 "$dir/JWC_TEMP.TXT"
run_script --jgdata "$JGDATA_BIN" 2 3 "$dir/JWC_TEMP.TXT"
kept "read-only selection file" 2 '^jgdata: '
[ "$(stat -c %a "$dir/JWC_TEMP.TXT")" = 444 ] || fail "read-only selection file: mode changed"

immutable() { chattr +i "$1" 2>/dev/null && cleanups+=("chattr -i '$1'"); }
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
skipped=()
folders=0
new_case folder-immutable
if immutable "$dir"; then
    run_script --jgdata "$JGDATA_BIN" 2 3 "$dir/JWC_TEMP.TXT"
    kept "immutable folder" 2 '^jgdata: '
    folders=$((folders + 1))
else
    skipped+=("immutable folder (chattr +i not available here)")
fi
new_case folder-mode
chmod 555 "$dir"
cleanups+=("chmod 755 '$dir'")
if [ "$(id -u)" != 0 ]; then
    run_script --jgdata "$JGDATA_BIN" 2 3 "$dir/JWC_TEMP.TXT"
    kept "folder without write permission" 2 '^jgdata: '
    folders=$((folders + 1))
elif command -v setpriv >/dev/null && as_nobody test -x "$JGDATA_BIN" && as_nobody test -r "$script" &&
    ! as_nobody test -w "$dir"; then
    as_nobody "$python" "$script" --jgdata "$JGDATA_BIN" 2 3 "$dir/JWC_TEMP.TXT" >"$work/out" 2>"$work/err"
    rc=$?
    kept "folder without write permission, unprivileged user" 2 '^jgdata: '
    folders=$((folders + 1))
else
    skipped+=("folder without write permission (no setpriv, or the programs are not reachable for another user)")
fi

for s in "${skipped[@]}"; do note "SKIPPED: $s"; done
[ "$folders" -gt 0 ] || fail "no way to make a folder read-only on this machine"
finish
