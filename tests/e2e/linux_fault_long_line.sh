#!/usr/bin/env bash
# Selection files with one line of 10 MB, made here, between ordinary records with three line
# solids: a text whose string is 10 MB long, of ASCII or of Japanese, comes back whole in the command
# file; a line of 10 MB of numbers (far beyond the 400 fields a line holds), of one word, of blanks
# and tabs, a 10 MB number and a layer name of 10 MB change nothing else. A text of 2 MB of bytes
# that do not decode comes back as as many "?" (each is encoded on its own, which takes a sanitizer
# build minutes at 10 MB). Each time the conversion runs, the user sees only the dialog's texts and
# the three line solids come back as lines.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/fault.sh" || exit 1

mb=10485760
before=$'lg0\r\nly0\r\nlc10 255\r\nlt1\r\nsl 0 0 10 0\r\n'
after=$'sl 0 5 10 5\r\nlc3\r\nsl 0 9 10 9\r\n'
# name | how to write the long line (a shell command printing it without its line end)
cases=(
    "text string|printf 'ch 1 2 1 0 \"'; head -c $mb /dev/zero | tr '\0' A"
    "Japanese text|printf 'ch 1 2 1 0 \"'; yes $'\x83\x65' | tr -d '\n' | head -c $mb"
    "undecodable text|printf 'ch 1 2 1 0 \"'; head -c $((mb / 5)) /dev/zero | tr '\0' '\377'"
    "numbers|yes '12.5 -3' | tr '\n' ' ' | head -c $mb"
    "one word|head -c $mb /dev/zero | tr '\0' x"
    "blanks and tabs|yes ' 	' | tr -d '\n' | head -c $mb"
    "long number|printf 'ci 1 2 '; head -c $mb /dev/zero | tr '\0' 9"
    "layer name|printf 'lyn'; yes 'name' | tr '\n' ' ' | head -c $mb"
)

for c in "${cases[@]}"; do
    name=${c%%|*}
    make=${c#*|}
    dir=$work/case
    rm -rf "$dir"
    mkdir "$dir"
    { printf '%s' "$before"; eval "$make"; printf '\r\n%s' "$after"; } >"$dir/JWC_TEMP.TXT"
    long=$mb
    [ "$name" = "undecodable text" ] && long=$((mb / 5))
    [ "$(stat -c %s "$dir/JWC_TEMP.TXT")" -gt "$long" ] || fail "$name: the long line was not made"
    cp "$dir/JWC_TEMP.TXT" "$work/selection.txt"
    started=$SECONDS
    run_m264 --yes --dir "$dir"
    quiet_run "$name"
    grep -q '選択した線ソリッド数：3$' "$work/out" || fail "$name: count 3 not shown"
    out=$dir/JWC_TEMP.TXT
    for l in $'0 0 10 0\r' $'0 5 10 5\r' $'0 9 10 9\r'; do
        grep -qax -- "$l" "$out" || fail "$name: line ${l%$'\r'} missing"
    done
    grep -qa '^sl ' "$out" && fail "$name: a line solid is left"
    case $name in
    "text string" | "Japanese text")
        cmp -s <(grep -a '^ch ' "$work/selection.txt") <(grep -a '^ch ' "$out") ||
            fail "$name: the 10 MB text did not come back whole"
        ;;
    "undecodable text")
        cmp -s <(printf 'ch 1 2 1 0 "'; head -c "$long" /dev/zero | tr '\0' '?'; printf '\r\n') <(grep -a '^ch ' "$out") ||
            fail "$name: the text did not come back as one \"?\" per byte"
        ;;
    esac
    [ -e "$out.m264tmp" ] && fail "$name: temporary file left"
    note "$name: converted in $((SECONDS - started)) s, command file $(stat -c %s "$out") bytes"
done
finish
