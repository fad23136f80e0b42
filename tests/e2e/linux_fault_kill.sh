#!/usr/bin/env bash
# m264 --yes killed with SIGKILL at random moments of a run that writes a large command file, 50
# times: afterwards JWC_TEMP.TXT is either the untouched selection file or the complete command file
# of an uninterrupted run, m264.dat is absent or complete, and the next run of the program, whether
# cancelled or converting, leaves no temporary file behind. Half of the kills fall anywhere in the
# run, half inside the write of the command file: stopped the moment its temporary file appears, or
# at a random moment after that.
# M264_FAULT_KILLS overrides the number of kills; M264_FAULT_SEED the random seed.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/fault.sh" || exit 1

kills=${M264_FAULT_KILLS:-50}
RANDOM=${M264_FAULT_SEED:-$$}
note "seed $RANDOM"

printf '\xef\xbb\xbf50\r\n50\r\n' >"$work/dat.expected"

leftovers() { find "$1" -mindepth 1 -maxdepth 1 ! -name JWC_TEMP.TXT ! -name m264.dat -printf '%f\n'; }

# The uninterrupted run: its command file, its length (run_us) and how long its temporary file
# lived until the end (write_us).
reference() {
    local ref=$work/ref pid start end write_from=
    rm -rf "$ref"
    mkdir "$ref"
    cp "$selection" "$ref/JWC_TEMP.TXT"
    start=${EPOCHREALTIME/./}
    "$M264_BIN" --yes --dir "$ref" >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [ -z "$write_from" ] && [ -e "$ref/JWC_TEMP.TXT.m264tmp" ]; then write_from=${EPOCHREALTIME/./}; fi
    done
    end=${EPOCHREALTIME/./}
    wait "$pid"
    rc=$?
    quiet_run "uninterrupted run"
    cp "$ref/JWC_TEMP.TXT" "$expected"
    cmp -s "$expected" "$selection" && fail "the uninterrupted run left the selection file as it was"
    [ -z "$(leftovers "$ref")" ] || fail "the uninterrupted run left $(leftovers "$ref")"
    run_us=$((end - start))
    write_us=$((end - ${write_from:-$((end - run_us / 10))}))
    [ "$write_us" -gt 0 ] || write_us=1000
}

# 12 MB of selection, or less for a slow build (a sanitizer's), so that a run lasts about 2.5 s.
selection=$work/selection.txt
expected=$work/expected.txt
bytes=12000000
gen_selection "$bytes" "$selection"
reference
if [ "$run_us" -gt 2500000 ]; then
    bytes=$((bytes / 1000 * 2500000 / run_us * 1000))
    [ "$bytes" -ge 1000000 ] || bytes=1000000
    gen_selection "$bytes" "$selection"
    reference
fi
note "uninterrupted run: $((run_us / 1000)) ms, writing $((write_us / 1000)) ms, selection $bytes bytes," \
    "command file $(stat -c %s "$expected") bytes"

untouched=0 complete=0 in_write=0 finished=0
# Random microseconds below a bound: two draws of RANDOM give 30 bits.
random_below() { echo $((((RANDOM << 15) | RANDOM) % $1)); }
seconds() { printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)); }
for ((k = 1; k <= kills; k++)); do
    dir=$work/run
    rm -rf "$dir"
    mkdir "$dir"
    cp "$selection" "$dir/JWC_TEMP.TXT"
    temp=$dir/JWC_TEMP.TXT.m264tmp
    "$M264_BIN" --yes --dir "$dir" >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    case $((k % 4)) in
    1 | 3)  # anywhere in the run
        sleep "$(seconds "$(random_below "$run_us")")"
        ;;
    2)      # the moment the temporary file appears, stopped there so that the kill finds it
        while kill -0 "$pid" 2>/dev/null && [ ! -e "$temp" ]; do :; done
        kill -STOP "$pid" 2>/dev/null
        ;;
    0)      # a random moment of the write, counted from the appearance of the temporary file; a
            # busy wait, since starting sleep would take longer than the write
        while kill -0 "$pid" 2>/dev/null && [ ! -e "$temp" ]; do :; done
        deadline=$((${EPOCHREALTIME/./} + $(random_below "$write_us")))
        while ((${EPOCHREALTIME/./} < deadline)); do :; done
        ;;
    esac
    kill -KILL "$pid" 2>/dev/null || finished=$((finished + 1))
    wait "$pid" 2>/dev/null
    if [ -e "$temp" ]; then
        in_write=$((in_write + 1))
        # Before the rename nothing may have touched the selection file.
        cmp -s "$dir/JWC_TEMP.TXT" "$selection" || fail "kill $k: selection file changed before the rename"
    fi

    if cmp -s "$dir/JWC_TEMP.TXT" "$selection"; then
        untouched=$((untouched + 1))
    elif cmp -s "$dir/JWC_TEMP.TXT" "$expected"; then
        complete=$((complete + 1))
    else
        fail "kill $k: JWC_TEMP.TXT is neither the selection nor the command file ($(stat -c %s "$dir/JWC_TEMP.TXT" 2>/dev/null || echo missing) bytes)"
    fi
    if [ -e "$dir/m264.dat" ] && ! cmp -s "$dir/m264.dat" "$work/dat.expected"; then
        fail "kill $k: m264.dat is incomplete"
    fi

    # The host's next call: a new selection file, then a run that cancels, or every fifth time one
    # that converts.
    cp "$selection" "$dir/JWC_TEMP.TXT"
    if ((k % 5 == 0)); then
        run_m264 --yes --dir "$dir"
        quiet_run "run after kill $k"
        cmp -s "$dir/JWC_TEMP.TXT" "$expected" || fail "run after kill $k: command file differs"
    else
        run_m264 --cancel --dir "$dir"
        quiet_run "run after kill $k"
        cmp -s "$dir/JWC_TEMP.TXT" "$selection" || fail "run after kill $k: the selection file changed"
    fi
    left=$(leftovers "$dir")
    [ -z "$left" ] || fail "run after kill $k left: $left"
done

note "$kills kills: $untouched left the selection, $complete the complete command file;" \
    "$in_write fell inside the write, $finished came after the program had ended"
# Kills that all missed the write would prove nothing.
[ "$in_write" -ge $((kills / 8)) ] || fail "only $in_write of $kills kills fell inside the write"
finish
