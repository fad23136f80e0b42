#!/usr/bin/env bash
# Draws m264.ico (16, 32 and 48 px) with ImageMagick: a thick solid bar on the dialog's green,
# thinning into a plain line, the program's one job.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 48 32 16; do
    s=$((size - 1))
    bar=$((size / 5 > 2 ? size / 5 : 2))
    line=$((size / 16 > 1 ? size / 16 : 1))
    mid=$((size / 2))
    convert -size ${size}x${size} xc:none \
        -fill 'rgb(192,220,192)' -stroke 'rgb(64,96,64)' -strokewidth 1 \
        -draw "roundrectangle 0,0 $s,$s $((size / 6)),$((size / 6))" \
        -stroke 'rgb(0,0,128)' -strokewidth $bar -draw "line $((size / 6)),$((size * 5 / 6)) $mid,$mid" \
        -stroke 'rgb(0,0,0)' -strokewidth $line -draw "line $mid,$mid $((size * 5 / 6)),$((size / 6))" \
        "PNG32:$work/icon$size.png"
done
convert "$work/icon16.png" "$work/icon32.png" "$work/icon48.png" "$here/m264.ico"
