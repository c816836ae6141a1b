#!/bin/sh
# Renders the program's pictures from their SVG sources; run after editing an SVG and commit
# the PNG files it writes (the build does not need librsvg).
set -eu
cd "$(dirname "$0")/../src/windows"
for size in 16 32 64; do
    rsvg-convert -w "$size" -h "$size" lanternwick.svg -o "lanternwick-$size.png"
done
if [ -f vutro.svg ]; then
    rsvg-convert -w 480 -h 480 vutro.svg -o vutro.png
fi
