#!/usr/bin/env bash
# Renders the PNG sizes of the icon from data/icons/hicolor/scalable/apps/tessik.svg. Run it after
# changing the SVG; the PNGs are kept in the repository, so a build needs no renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
svg=data/icons/hicolor/scalable/apps/tessik.svg
for size in 16 24 32 48 64 128 256; do
  mkdir -p "data/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "data/icons/hicolor/${size}x${size}/apps/tessik.png"
done
