#!/usr/bin/env bash
# Renders every picture in resources/art/*.svg to resources/images/<same name>.png at the
# size its SVG declares and to <same name>_2x.png at twice that size, with the embedded pixel font (resources/fonts/pixel_font_bold.ttf)
# found through a private fontconfig, so the system's fonts never stand in for it.
#
# Needs: rsvg-convert (librsvg2-bin), fc-match (fontconfig).
# Usage: scripts/render-art.sh [--check]   (--check: render into a temp folder and compare)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
art="$here/resources/art"
images="$here/resources/images"
family="Galmuri11 Bold"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only our font folder: any text in another family would fall back to it, never to DejaVu.
cat > "$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$here/resources/fonts</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE="$work/fonts.conf"

matched=$(fc-match -f '%{file}' "$family")
if [ "$matched" != "$here/resources/fonts/pixel_font_bold.ttf" ]; then
    echo "fontconfig does not resolve \"$family\" to the embedded font (got: $matched)" >&2
    exit 1
fi

out="$work/out"
mkdir -p "$out"
for svg in "$art"/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert --format=png --output="$out/$name.png" "$svg"
    # Twice the size as well, so a window scaled up to 200 % only ever scales a picture down.
    # The icon is drawn by the desktop at its own size.
    [ "$name" = app_icon ] || rsvg-convert --format=png --zoom=2 --output="$out/${name}_2x.png" "$svg"
done

if [ "${1:-}" = "--check" ]; then
    status=0
    for png in "$out"/*.png; do
        cmp -s "$png" "$images/$(basename "$png")" || { echo "out of date: resources/images/$(basename "$png")" >&2; status=1; }
    done
    [ $status -eq 0 ] && echo "all pictures are up to date"
    exit $status
fi

mkdir -p "$images"
cp "$out"/*.png "$images/"
for png in "$out"/*.png; do
    echo "rendered resources/images/$(basename "$png")"
done
