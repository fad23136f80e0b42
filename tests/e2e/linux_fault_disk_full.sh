#!/usr/bin/env bash
# m264 --yes on a full disk: a small tmpfs mounted for the test holds the selection file, and the
# command file does not fit beside it (once with room left for the window position file, once with
# none at all). The selection file stays byte for byte, no temporary file is left, the program ends
# normally and the user sees only the dialog's texts. Where mounting is not allowed, a file size
# limit makes the writes fail instead (EFBIG in place of ENOSPC); M264_FAULT_NO_MOUNT=1 chooses that.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/fault.sh" || exit 1

selection=$work/selection.txt
gen_selection 400000 "$selection"
size=$(stat -c %s "$selection")
# The command file's length, from a run with room enough.
dir=$work/room
mkdir "$dir"
cp "$selection" "$dir/JWC_TEMP.TXT"
run_m264 --yes --dir "$dir"
quiet_run "run with room enough"
out_size=$(stat -c %s "$dir/JWC_TEMP.TXT")

# Runs one case in $dir and checks it; $1 names it.
check_case() {
    local name=$1
    failed_run "$name" "m264: cannot write JWC_TEMP.TXT; it is as it was"
    grep -q 'ファイル生成中です' "$work/out" || fail "$name: the conversion did not run"
    cmp -s "$dir/JWC_TEMP.TXT" "$selection" || fail "$name: JWC_TEMP.TXT changed"
    [ -e "$dir/JWC_TEMP.TXT.m264tmp" ] && fail "$name: temporary file left"
    if [ -e "$dir/m264.dat" ] && ! cmp -s "$dir/m264.dat" <(printf '\xef\xbb\xbf50\r\n50\r\n'); then
        fail "$name: m264.dat incomplete"
    fi
    note "$name: selection kept, m264.dat $([ -e "$dir/m264.dat" ] && echo written || echo not written)"
}

dir=$work/disk
mkdir "$dir"
# Room for the selection and half of the command file.
if [ -z "${M264_FAULT_NO_MOUNT:-}" ] && mount -t tmpfs -o size=$(((size + out_size / 2) / 4096 * 4096 + 8192)) m264-fault "$dir" 2>/dev/null; then
    cleanups+=("umount '$dir'")
    cp "$selection" "$dir/JWC_TEMP.TXT"
    run_m264 --yes --dir "$dir"
    check_case "full disk"
    [ -e "$dir/m264.dat" ] || fail "full disk: the freed room was not used for m264.dat"

    # Not one byte left.
    rm -f "$dir/m264.dat"
    cp "$selection" "$dir/JWC_TEMP.TXT"
    dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null
    run_m264 --yes --dir "$dir"
    check_case "disk without a free byte"
    [ -e "$dir/m264.dat" ] && fail "disk without a free byte: m264.dat claims to be written"
    rm -f "$dir/filler"
else
    note "mounting a tmpfs is not allowed here: a file size limit makes the writes fail instead"
    for limit in 64 0; do
        rm -rf "$dir"
        mkdir "$dir"
        cp "$selection" "$dir/JWC_TEMP.TXT"
        # Blocks of 512 bytes; SIGXFSZ ignored, so that the write fails instead of ending the program.
        # The output goes through a pipe, which the limit does not cover; the standard error with it,
        # told apart by the program's name at the start of its lines.
        (trap '' XFSZ; ulimit -f "$limit"; exec "$M264_BIN" --yes --dir "$dir") </dev/null 2>&1 |
            cat >"$work/both"
        rc=${PIPESTATUS[0]}
        grep '^m264: ' "$work/both" >"$work/err"
        grep -v '^m264: ' "$work/both" >"$work/out"
        check_case "file size limit of $((limit * 512)) bytes"
    done
fi
finish
