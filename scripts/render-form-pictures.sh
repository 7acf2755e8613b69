#!/bin/sh
# Renders the heading pictures of the official forms from their SVG sources
# (src/forms/pictures/svg) to PNG at their own size, 96 dpi. Needs rsvg-convert
# (Debian package librsvg2-bin); run again after changing a source.
set -e
cd "$(dirname "$0")/../src/forms/pictures"
for s in svg/*.svg; do
  n=$(basename "$s" .svg)
  rsvg-convert --dpi-x 96 --dpi-y 96 -o "$n.png" "$s"
done
