#!/usr/bin/env bash
# Makes the browser's copy of the game's files from the asset tool's output,
# smaller for a phone's first visit and drawing the same pixels: the font cut
# down to the characters the game's texts are written in, with its own name,
# "Zumbelo Text", and every table the drawing reads kept (a fifth of the
# whole; tests/web_font_check.py proves that every text draws the same). The
# PNGs stay as the tool writes them: optipng's smallest lossless form is
# under 2 % smaller, and filtered PNGs take twice as long to decode.
#
#   bash scripts/web_assets.sh FROM TO
#
# FROM holds images/, sounds/ and fonts/ (the asset tool's build folder); TO
# is made anew. Needs Debian's python3-fonttools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
from=${1:?usage: web_assets.sh FROM TO}
to=${2:?usage: web_assets.sh FROM TO}
rm -rf "$to"
mkdir -p "$to/fonts"
cp -r "$from/sounds" "$to/"
cp -r "$from/images" "$to/"

# Every character of the game's texts: printable ASCII (digits, scores,
# Latin) and whatever else its string literals hold.
/usr/bin/python3 "$root/tools/text_characters.py" "$root" >"$to/fonts/characters.txt"
/usr/bin/python3 -m fontTools.subset "$from/fonts/wellwaitfree.ttf" \
    --text-file="$to/fonts/characters.txt" --output-file="$to/fonts/wellwaitfree.ttf" \
    --layout-features='*' --legacy-kern --hinting --notdef-outline --notdef-glyph \
    --name-IDs='*' --name-languages='*' --name-legacy --drop-tables= \
    --no-prune-unicode-ranges --no-recalc-timestamp
rm "$to/fonts/characters.txt"

