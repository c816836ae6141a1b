#!/bin/sh
# Renders the program's pictures from their SVG sources; run after editing an SVG and commit
# the PNG files it writes (the build does not need librsvg). The small sizes have drawings of
# their own on their pixel grid; 24 is the 22-pixel drawing with a one-pixel margin.
set -eu
cd "$(dirname "$0")/../src/forms"
rsvg-convert -w 16 -h 16 lanternwick-16.svg -o lanternwick-16.png
rsvg-convert -w 22 -h 22 lanternwick-22.svg -o lanternwick-22.png
rsvg-convert -w 22 -h 22 lanternwick-22.svg | convert -background none -gravity center \
    -extent 24x24 png:- lanternwick-24.png
for size in 32 48 64; do
    rsvg-convert -w "$size" -h "$size" lanternwick.svg -o "lanternwick-$size.png"
done
# The larger sizes are only installed into the icon theme.
for size in 128 256; do
    rsvg-convert -w "$size" -h "$size" lanternwick.svg -o "../../data/icons/lanternwick-$size.png"
done
# The About window's picture is drawn from vutro.svg by Qt when the window is built: kept as
# a 480-pixel PNG inside the program it was a fifth of the program file, mapped at every start.
