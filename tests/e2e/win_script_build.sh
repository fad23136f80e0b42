#!/usr/bin/env bash
# jgdata.exe under Wine as scripts use it: `entities` then `build` of the unchanged stream, from a
# file and from the standard input, writes what `rewrite` writes; the jq one-liner of docs/scripts.md
# run with jgdata.exe moves the texts and nothing else, on the bundled example and on texts in CP932
# and in UTF-8. With a Linux jgdata at hand (M264_NATIVE_JGDATA, by default the one of the linux
# preset's build), the streams and the command files are byte for byte the Linux ones.
source "$(dirname "$0")/lib/common.sh" || exit 1
source "$(dirname "$0")/lib/scripts.sh" || exit 1

native=${M264_NATIVE_JGDATA:-$M264_SOURCE_DIR/build/linux/src/tools/jgdata}
[ -x "$native" ] || { note "SKIPPED: the comparison with a Linux jgdata (none at $native)"; native=; }
line=$(one_liner)
[ -n "$line" ] || { fail "docs/scripts.md: no one-liner between the markers"; finish; }
# `jgdata` on PATH for the one-liner: the Windows program through the runner, or the Linux one.
mkdir "$work/win" "$work/linux"
printf '#!/bin/sh\nexec %q %q "$@"\n' "${M264_RUNNER:?}" "$JGDATA_BIN" >"$work/win/jgdata"
chmod +x "$work/win/jgdata"
[ -n "$native" ] && ln -s "$native" "$work/linux/jgdata"

# run_one_liner BIN SELECTION: the one-liner in a fresh folder $work/run-BIN on a copy of SELECTION.
run_one_liner() {
    local dir=$work/run-$1
    rm -rf "$dir"
    mkdir "$dir"
    cp "$2" "$dir/JWC_TEMP.TXT"
    (cd "$dir" && PATH=$work/$1:$PATH bash -c "set -o pipefail; $line") 2>"$work/err" ||
        fail "$(basename "$2"): the one-liner with the $1 jgdata failed: $(head -c 300 "$work/err")"
}

for selection in "${selections[@]}"; do
    name=$(basename "$selection")
    rm -f "$work"/*.txt "$work"/*.jsonl
    if ! jg entities "$drive$selection" >"$work/stream.jsonl" || ! jg rewrite "$drive$selection" "$drive$work/rewritten.txt"; then
        fail "$name: jgdata.exe could not read it"
        continue
    fi
    jg build "$drive$work/stream.jsonl" "$drive$work/from-file.txt" || fail "$name: build from a file failed"
    jg build - "$drive$work/from-stdin.txt" <"$work/stream.jsonl" || fail "$name: build from the standard input failed"
    cmp -s "$work/rewritten.txt" "$work/from-file.txt" || fail "$name: build of the stream from a file differs from rewrite"
    cmp -s "$work/rewritten.txt" "$work/from-stdin.txt" || fail "$name: build of the stream from the standard input differs from rewrite"

    run_one_liner win "$selection"
    moved_only "$name" "$selection" "$work/run-win/JWC_TEMP.TXT" 2 3 '["text"]'
    if [ -n "$native" ]; then
        "$native" entities "$selection" >"$work/stream-linux.jsonl"
        cmp -s "$work/stream-linux.jsonl" "$work/stream.jsonl" || fail "$name: the stream differs from the Linux one"
        "$native" build "$work/stream.jsonl" "$work/linux.txt"
        cmp -s "$work/linux.txt" "$work/from-file.txt" || fail "$name: build differs from the Linux one"
        run_one_liner linux "$selection"
        cmp -s "$work/run-linux/JWC_TEMP.TXT" "$work/run-win/JWC_TEMP.TXT" ||
            fail "$name: the one-liner's command file differs from the Linux one"
    fi
done

finish
