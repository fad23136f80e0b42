#!/usr/bin/env bash
# Installs what is missing, builds the terminal m264 and shows its dialog on a copy of the bundled
# example selection in a fresh temporary folder. Without a terminal on stdin the dialog is answered
# with OK. Either way the resulting JWC_TEMP.TXT is printed at the end.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target m264
bin=$root/build/linux/src/app/m264

dir=$(mktemp -d "${TMPDIR:-/tmp}/m264-demo.XXXXXX")
cp examples/JWC_TEMP.TXT "$dir/"
echo
echo "Selection file: $dir/JWC_TEMP.TXT (copy of examples/JWC_TEMP.TXT)"
echo

if [ -t 0 ]; then
    "$bin" --dir "$dir"
else
    echo "(no terminal on stdin: answering OK with --yes)"
    "$bin" --yes --dir "$dir"
fi

echo
if cmp -s "$dir/JWC_TEMP.TXT" examples/JWC_TEMP.TXT; then
    echo "JWC_TEMP.TXT is unchanged (nothing converted):"
else
    echo "Command file written to $dir/JWC_TEMP.TXT:"
fi
# The file is UTF-8 when it starts with the byte-order mark, else in the ANSI code page.
if [ "$(head -c 3 "$dir/JWC_TEMP.TXT" | od -An -tx1 | tr -d ' \n')" = efbbbf ]; then
    tail -c +4 "$dir/JWC_TEMP.TXT" | tr -d '\r'
else
    iconv -f "${M264_ANSI_CODEPAGE:-CP932}" -t UTF-8 "$dir/JWC_TEMP.TXT" | tr -d '\r'
fi
