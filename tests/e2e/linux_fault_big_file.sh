#!/usr/bin/env bash
# A selection file of 100 MB, made here and removed afterwards: cancelling leaves it byte for byte;
# converting shows the right count and writes a complete command file: "hd" first, every line and
# every converted line solid as a line command, no line solid left, and the texts intact.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/fault.sh" || exit 1

dir=$work/big
mkdir "$dir"
selection=$work/selection.txt
gen_selection 100000000 "$selection"
note "selection: $(stat -c %s "$selection") bytes"
# What the generator wrote: line solids, plain lines and texts.
read -r solids lines texts < <(awk '
    /^sl / { s++ } /^[0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+\r$/ { l++ } /^ch / { t++ }
    END { print s + 0, l + 0, t + 0 }' "$selection")

cp "$selection" "$dir/JWC_TEMP.TXT"
run_m264 --cancel --dir "$dir"
quiet_run "cancel"
grep -q "選択した線ソリッド数：$solids\$" "$work/out" || fail "cancel: count $solids not shown"
cmp -s "$dir/JWC_TEMP.TXT" "$selection" || fail "cancel: JWC_TEMP.TXT changed"

run_m264 --yes --dir "$dir"
quiet_run "convert"
grep -q "選択した線ソリッド数：$solids\$" "$work/out" || fail "convert: count $solids not shown"
out=$dir/JWC_TEMP.TXT
[ "$(head -c 4 "$out" | od -An -tx1 | tr -d ' ')" = 68640d0a ] || fail "convert: the command file does not begin with hd"
[ "$(tail -c 2 "$out" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "convert: the command file does not end with CR LF"
read -r got_solids got_lines got_texts < <(awk '
    /^sl / { s++ } /^[0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+\r$/ { l++ } /^ch / { t++ }
    END { print s + 0, l + 0, t + 0 }' "$out")
[ "$got_solids" = 0 ] || fail "convert: $got_solids line solids left"
[ "$got_lines" = $((lines + solids)) ] || fail "convert: $got_lines lines, $((lines + solids)) expected"
[ "$got_texts" = "$texts" ] || fail "convert: $got_texts texts, $texts expected"
# The strings of the texts, CP932 bytes included, as the selection had them.
text_strings() { grep -a '^ch ' "$1" | cut -d '"' -f 2-; }
cmp -s <(text_strings "$selection") <(text_strings "$out") || fail "convert: texts differ"
[ -e "$dir/JWC_TEMP.TXT.m264tmp" ] && fail "convert: temporary file left"
note "$solids line solids, $lines lines, $texts texts; command file $(stat -c %s "$out") bytes"
finish
