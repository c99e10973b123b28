#!/usr/bin/env bash
# Makes the README's screenshots again from the real game: builds the game and
# its screenshot driver, which plays the menu, a game and a won game in a real
# window under Xvfb, and writes them, scaled down, to docs/screenshots/.
source "$(dirname "$0")/common.sh"
needs "${BUILD_PACKAGES[@]}" xvfb xauth imagemagick
cmake -S . -B build-shots -DCMAKE_BUILD_TYPE=Release -DZUMBELO_TESTS=OFF >/dev/null
cmake --build build-shots -j2 --target zumbelo_screenshots
raw=$(mktemp -d)
trap 'rm -rf "$raw"' EXIT
# The screen is the window's size, so a capture of the screen is the window.
(cd build-shots && xvfb-run -a -s "-screen 0 1000x800x24" env SDL_AUDIODRIVER=dummy \
    ./screenshots/zumbelo_screenshots "$raw")
mkdir -p docs/screenshots
for name in menu game win; do
    convert "$raw/$name.png" -resize 720x576 -strip -quality 82 "docs/screenshots/$name.jpg"
done
du -ch docs/screenshots/*.jpg
