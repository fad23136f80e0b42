#!/usr/bin/env bash
# Python filters under `jgdata run`: the example script with --filter writes the command file the
# pipe form writes; the plain filter of docs/scripts.md finds Python in UTF-8 mode (PYTHONUTF8=1)
# and brings UTF-8 texts CP932 lacks back as rewrite writes them; a filter that raises half-way
# leaves the selection byte for byte, its traceback shown, with the status and message of run.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/scripts.sh" || exit 1

for selection in "${selections[@]}"; do
    name=$(basename "$selection")
    mkdir -p "$work/pipe" "$work/run"
    cp "$selection" "$work/pipe/JWC_TEMP.TXT"
    cp "$selection" "$work/run/JWC_TEMP.TXT"
    (cd "$work/pipe" && set -o pipefail && "$JGDATA_BIN" entities JWC_TEMP.TXT |
        "$python" "$script" --filter 2 3 | "$JGDATA_BIN" build - JWC_TEMP.TXT --hd) 2>/dev/null ||
        fail "$name: the pipe form failed"
    (cd "$work/run" && "$JGDATA_BIN" run JWC_TEMP.TXT --hd -- "$python" "$script" --filter 2 3) 2>"$work/err" ||
        fail "$name: run failed: $(head -c 300 "$work/err")"
    cmp -s "$work/pipe/JWC_TEMP.TXT" "$work/run/JWC_TEMP.TXT" || fail "$name: run wrote another command file than the pipe"
    [ "$(ls -A "$work/run")" = JWC_TEMP.TXT ] || fail "$name: the folder holds $(ls -A "$work/run" | tr '\n' ' ')"
    rm -rf "$work/pipe" "$work/run"
done

# The plain filter, which only works where Python's pipes are UTF-8.
plain='import json, sys
if not sys.flags.utf8_mode:
    sys.exit("not in UTF-8 mode")
for line in sys.stdin:
    print(json.dumps(json.loads(line), ensure_ascii=False))'
cp "$data/texts_utf8.txt" "$work/JWC_TEMP.TXT"
"$JGDATA_BIN" run "$work/JWC_TEMP.TXT" -- "$python" -c "$plain" 2>"$work/err" || fail "the plain filter: $(head -c 300 "$work/err")"
"$JGDATA_BIN" rewrite "$data/texts_utf8.txt" "$work/want.txt"
cmp -s "$work/want.txt" "$work/JWC_TEMP.TXT" || fail "the plain filter: another command file than rewrite's"

# A filter that raises after the lines it printed.
dies='import sys
for n, line in enumerate(sys.stdin):
    if n == 3:
        raise RuntimeError("the filter dies half-way")
    sys.stdout.write(line)'
mkdir "$work/dies"
cp "$data/texts_cp932.txt" "$work/dies/JWC_TEMP.TXT"
"$JGDATA_BIN" run "$work/dies/JWC_TEMP.TXT" --hd -- "$python" -c "$dies" 2>"$work/err"
rc=$?
[ "$rc" = 2 ] || fail "a filter that dies: status $rc"
grep -q '^RuntimeError: the filter dies half-way' "$work/err" || fail "a filter that dies: no traceback: $(head -c 300 "$work/err")"
[ "$(tail -n 1 "$work/err")" = "jgdata: $python exited with status 1; $work/dies/JWC_TEMP.TXT left as it was" ] ||
    fail "a filter that dies: $(tail -n 1 "$work/err")"
cmp -s "$data/texts_cp932.txt" "$work/dies/JWC_TEMP.TXT" || fail "a filter that dies: the selection changed"
[ "$(ls -A "$work/dies")" = JWC_TEMP.TXT ] || fail "a filter that dies: the folder holds $(ls -A "$work/dies" | tr '\n' ' ')"
finish
