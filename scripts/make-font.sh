#!/usr/bin/env bash
# Regenerates resources/fonts/pixel_font_bold.ttf and resources/fonts/OFL.txt from the
# npm package "galmuri": Galmuri11 Bold, subset to Latin plus the few symbols the game draws.
# The output is byte-identical run to run (no timestamps are recalculated).
#
# Needs: npm (configured for its registry), tar, sha256sum, Debian's python3-fonttools.
# Usage: scripts/make-font.sh [--check]   (--check: rebuild into a temp folder and compare)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
fonts="$here/resources/fonts"
package="galmuri@2.40.3"
source_ttf_sha256="5265b2f437fe81f0c8095b44c0173dd9a276b58a42552bf983f21c0e69e6e8af"

# The default python3 on some machines lacks Debian's modules; fontTools comes from Debian.
python=/usr/bin/python3
"$python" -c 'import fontTools' 2>/dev/null || { echo "python3-fonttools is missing (apt-get install python3-fonttools)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "$package" >/dev/null)
tar -xzf "$work"/galmuri-*.tgz -C "$work"
src="$work/package/dist/Galmuri11-Bold.ttf"

actual=$(sha256sum "$src" | cut -d' ' -f1)
if [ "$actual" != "$source_ttf_sha256" ]; then
    echo "Galmuri11-Bold.ttf does not match the expected SHA-256 ($actual)" >&2
    exit 1
fi

out="$work/out"
mkdir -p "$out"

"$python" - "$src" "$out/pixel_font_bold.ttf" <<'EOF'
import sys
from fontTools import subset
from fontTools.ttLib import TTFont

src, dst = sys.argv[1], sys.argv[2]

# Printable ASCII and Latin-1, plus dashes, curly quotes, bullet, ellipsis (JUCE's text
# shortening), arrows, stars and the play triangle.
unicodes = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + [
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
    0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x25B6,
]

options = subset.Options()
options.name_IDs = ["*"]          # keep the copyright and licence records
options.name_languages = ["*"]
options.notdef_outline = True
options.layout_features = ["*"]

font = TTFont(src, recalcTimestamp=False)
subsetter = subset.Subsetter(options=options)
subsetter.populate(unicodes=unicodes)
subsetter.subset(font)
font.save(dst)
EOF

cp "$work/package/dist/LICENSE.txt" "$out/OFL.txt"

if [ "${1:-}" = "--check" ]; then
    cmp "$out/pixel_font_bold.ttf" "$fonts/pixel_font_bold.ttf"
    cmp "$out/OFL.txt" "$fonts/OFL.txt"
    echo "font and licence are up to date"
else
    mkdir -p "$fonts"
    cp "$out/pixel_font_bold.ttf" "$out/OFL.txt" "$fonts/"
    echo "wrote $fonts/pixel_font_bold.ttf ($(stat -c %s "$fonts/pixel_font_bold.ttf") bytes) and OFL.txt"
fi
