#!/usr/bin/env bash
# The command line of the terminal m264: help, version, and the usage error for everything else.
source "$(dirname "$0")/lib/common.sh" || exit 1
: "${M264_BIN:?}"

"$M264_BIN" --help >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 0 ] || fail "--help: exit code $rc"
grep -q '^Usage: m264' "$work/out" || fail "--help: no usage on stdout"
for opt in --dir --yes --cancel --help --version; do
    grep -q -- "$opt" "$work/out" || fail "--help does not mention $opt"
done
[ -s "$work/err" ] && fail "--help wrote to stderr"

"$M264_BIN" --version >"$work/out" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "--version: exit code $rc"
grep -qE '^m264 [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version printed: $(cat "$work/out")"

# Each of these is refused with the usage on stderr, exit code 2, and nothing else done.
mkdir -p "$work/dir"
printf 'sl 0 0 1 1\r\n' >"$work/dir/JWC_TEMP.TXT"
cp "$work/dir/JWC_TEMP.TXT" "$work/before"
bad=(
    "--bogus --yes --dir $work/dir"
    "-y --dir $work/dir"
    "--yes --dir"
    "--yes --dir="
    "--yes --cancel --dir $work/dir"
    "--cancel --yes --dir $work/dir"
    "--yes --dir $work/dir extra"
    "--yes --dir $work/missing"
)
for args in "${bad[@]}"; do
    # shellcheck disable=SC2086
    "$M264_BIN" $args </dev/null >"$work/out" 2>"$work/err"
    rc=$?
    [ "$rc" = 2 ] || fail "'$args': exit code $rc"
    [ -s "$work/out" ] && fail "'$args': wrote to stdout: $(head -3 "$work/out")"
    grep -q '^m264: ' "$work/err" || fail "'$args': no reason on stderr"
    cmp -s "$work/dir/JWC_TEMP.TXT" "$work/before" || fail "'$args': JWC_TEMP.TXT changed"
done
# The reason comes with the usage for a misunderstood command line.
"$M264_BIN" --bogus 2>"$work/err" >/dev/null
grep -q '^Usage: m264' "$work/err" || fail "--bogus: no usage on stderr"

# --dir=DIR is the same as --dir DIR, and a repeated answer is no conflict.
"$M264_BIN" --yes --yes --dir="$work/dir" >/dev/null 2>&1 || fail "--dir=DIR: exit code $?"
[ -f "$work/dir/m264.dat" ] || fail "--dir=DIR: no conversion in DIR"

finish
