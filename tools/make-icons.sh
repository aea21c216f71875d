#!/bin/sh
# Renders the 16 and 32 pixel images of icon 128 from data/icons/zelto.svg (ImageMagick).
# Run after changing the SVG and commit the PNGs with it.
set -eu
cd "$(dirname "$0")/../data/icons"
convert -background none zelto.svg -depth 8 zelto-32.png
convert -background none -density 48 zelto.svg -depth 8 zelto-16.png
