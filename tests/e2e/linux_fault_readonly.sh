#!/usr/bin/env bash
# m264 --yes where the command file cannot be written: a read-only JWC_TEMP.TXT (no write permission;
# immutable) and a read-only folder (immutable; no write permission for an unprivileged user; a
# read-only mount). Each time the selection file stays byte for byte, no temporary file is left,
# the program ends normally and the user sees only the dialog's texts. Root ignores permission
# bits, so the folder cases use what this machine offers and say which they skipped; another user
# gets the folder without write permission.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/fault.sh" || exit 1

selection=$M264_SOURCE_DIR/tests/data/e2e/cp932/JWC_TEMP.TXT
# A folder of the case, its selection file copied in; folders a user other than root can enter.
chmod 755 "$work"
new_case() {
    dir=$work/$1
    mkdir "$dir"
    cp "$selection" "$dir/JWC_TEMP.TXT"
}
# What must hold after the run; $1 names the case, $2 whether m264.dat may be written.
check_case() {
    local name=$1 dat=$2
    failed_run "$name" "m264: cannot write JWC_TEMP.TXT; it is as it was"
    grep -q '選択した線ソリッド数：3' "$work/out" || fail "$name: count not shown"
    grep -q 'ファイル生成中です' "$work/out" || fail "$name: the conversion did not run"
    cmp -s "$dir/JWC_TEMP.TXT" "$selection" || fail "$name: JWC_TEMP.TXT changed"
    [ -e "$dir/JWC_TEMP.TXT.m264tmp" ] && fail "$name: temporary file left"
    if [ "$dat" = no ] && [ -e "$dir/m264.dat" ]; then fail "$name: m264.dat written"; fi
    note "$name: selection kept"
}
immutable() { chattr +i "$1" 2>/dev/null && cleanups+=("chattr -i '$1'"); }
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }

# The file without write permission: the program refuses to replace it, root or not. The folder
# stays writable, so the window position file is written.
new_case file-mode
chmod 444 "$dir/JWC_TEMP.TXT"
run_m264 --yes --dir "$dir"
check_case "read-only file" yes
[ "$(stat -c %a "$dir/JWC_TEMP.TXT")" = 444 ] || fail "read-only file: mode changed"

skipped=()
folders=0
new_case file-immutable
if immutable "$dir/JWC_TEMP.TXT"; then
    run_m264 --yes --dir "$dir"
    check_case "immutable file" yes
else
    skipped+=("immutable file (chattr +i not available here)")
fi

new_case folder-immutable
if immutable "$dir"; then
    run_m264 --yes --dir "$dir"
    check_case "immutable folder" no
    folders=$((folders + 1))
else
    skipped+=("immutable folder (chattr +i not available here)")
fi

new_case folder-mode
chmod 555 "$dir"
cleanups+=("chmod 755 '$dir'")
if [ "$(id -u)" != 0 ]; then
    run_m264 --yes --dir "$dir"
    check_case "folder without write permission" no
    folders=$((folders + 1))
elif command -v setpriv >/dev/null && as_nobody test -x "$M264_BIN" && ! as_nobody test -w "$dir"; then
    as_nobody "$M264_BIN" --yes --dir "$dir" >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    check_case "folder without write permission, unprivileged user" no
    folders=$((folders + 1))
else
    skipped+=("folder without write permission (no setpriv, or the program is not reachable for another user)")
fi

new_case folder-mount
if mount --bind "$dir" "$dir" 2>/dev/null; then
    cleanups+=("umount '$dir'")
    if mount -o remount,ro,bind "$dir" 2>/dev/null; then
        run_m264 --yes --dir "$dir"
        check_case "read-only mount" no
        folders=$((folders + 1))
    else
        skipped+=("read-only mount (remount refused)")
    fi
else
    skipped+=("read-only mount (mounting not allowed here)")
fi

for s in "${skipped[@]}"; do note "SKIPPED: $s"; done
[ "$folders" -gt 0 ] || fail "no way to make a folder read-only on this machine"
finish
