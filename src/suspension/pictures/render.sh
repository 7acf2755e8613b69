#!/bin/sh
# Renders the list window's button pictures from their SVG sources (svg/) to
# PNG at 100 by 48 pixels. Needs rsvg-convert (Debian package librsvg2-bin);
# run again after changing a source.
set -e
cd "$(dirname "$0")"
for s in svg/*.svg; do
  rsvg-convert --dpi-x 96 --dpi-y 96 -o "$(basename "$s" .svg).png" "$s"
done
