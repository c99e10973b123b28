#!/usr/bin/env bash
# Builds the game for the browser into build-web/: index.html with its
# script and style, zumbelo.js, zumbelo.wasm, the packed data (from the same
# asset tool as the desktop build, its font cut down to the game's texts by
# scripts/web_assets.sh: zumbelo.data with what the first frame needs, and
# the pieces zumbelo-1.data... with the rest), the icons, the web app
# manifest, the service worker, and zumbelo-web.zip of them all for sites
# that take a zip (scripts/web_pack.sh). Installs what it needs from Debian;
# the SDL2 family for the browser is built once per version into a cache
# (scripts/web_libs.sh).
source "$(dirname "$0")/common.sh"
needs "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

prefix=$(bash scripts/web_libs.sh)
# The asset tool runs natively; its output is what the page packs. A native
# build folder where it has run already can be named in ZUMBELO_ASSETS_BUILD
# (scripts/test.sh names its own), and then it is not built again.
assets=${ZUMBELO_ASSETS_BUILD:-build-web-assets}
if [ -z "${ZUMBELO_ASSETS_BUILD:-}" ]; then
    cmake -S . -B build-web-assets -DCMAKE_BUILD_TYPE=Release -DZUMBELO_TESTS=OFF >/dev/null
    cmake --build build-web-assets -j"$(nproc)" --target assets
fi
# The page's copy of them, smaller (the font cut down to the game's texts),
# split into what the first frame needs, packed into zumbelo.data, and the
# pieces the page fetches after it.
bash scripts/web_assets.sh "$assets" build-web-data 2> >(grep -v '^WARNING' >&2)
rm -rf build-web-pieces
/usr/bin/python3 scripts/web_pieces.py build-web-data build-web-first build-web-pieces
source "$prefix/emenv.sh"
emcmake cmake -S . -B build-web-obj -DCMAKE_BUILD_TYPE=Release \
    -DZUMBELO_WEB_PREFIX="$prefix" -DZUMBELO_ASSETS_DIR="$PWD/build-web-first" >/dev/null
cmake --build build-web-obj -j"$(nproc)"

rm -rf build-web
mkdir build-web
cp build-web-obj/zumbelo.js build-web-obj/zumbelo.wasm build-web-obj/zumbelo.data build-web/
cp build-web-pieces/* build-web/
cp "$assets"/images/icon.png "$assets"/icons/web/icon-{192,512}.png build-web/
echo "build $(bash scripts/web_pack.sh build-web)"
du -sh build-web
