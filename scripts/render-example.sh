#!/usr/bin/env bash
# Draws the bundled example selection before and after m264's conversion into
# docs/example-before.svg and docs/example-after.svg, the two pictures of the README.
# Builds jgdata and the terminal m264 with the linux preset when they are not given:
#   JGDATA=path/to/jgdata M264=path/to/m264 scripts/render-example.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if [ -z "${JGDATA:-}" ] || [ -z "${M264:-}" ]; then
    cmake --preset linux >/dev/null
    cmake --build --preset linux --target jgdata m264 >/dev/null
fi
jgdata=${JGDATA:-$root/build/linux/src/tools/jgdata}
m264=${M264:-$root/build/linux/src/app/m264}

dir=$(mktemp -d "${TMPDIR:-/tmp}/m264-render.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp examples/JWC_TEMP.TXT "$dir/"

"$jgdata" render "$dir/JWC_TEMP.TXT" docs/example-before.svg --width 480
"$m264" --yes --dir "$dir" >/dev/null
# The command file carries no drawing settings: the CAD program draws it with those of its drawing,
# which the selection file's header records state. Their lines go first, so the text sizes (paper
# sizes times the layer-group scales) and the text-kind colours are the drawing's. Both files are
# in the same encoding, as m264 writes the command file in the selection file's.
{
    grep -aE '^(hk|hs|hzs|hcw|hch|hcd|hcc) ' examples/JWC_TEMP.TXT
    cat "$dir/JWC_TEMP.TXT"
} >"$dir/after.txt"
"$jgdata" render "$dir/after.txt" docs/example-after.svg --width 480
echo "wrote docs/example-before.svg and docs/example-after.svg"
