#!/usr/bin/env bash
# Builds the game for 64-bit Windows into build-windows/zumbelo-windows.zip:
# a folder Zumbelo/ with zumbelo.exe, the four SDL DLLs it needs, the game's
# images/, sounds/ and fonts/ (from the same asset tool as the Linux build)
# and the licences of what it ships in licenses/. Installs what it needs
# from Debian; the SDL2 family for Windows is built once per version into a
# cache (scripts/windows_libs.sh).
source "$(dirname "$0")/common.sh"
needs "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

prefix=$(bash scripts/windows_libs.sh)
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
# The asset tool runs natively; its output is what the zip holds, and its
# icons make the .exe's. A native build folder where it has run already can
# be named in ZUMBELO_ASSETS_BUILD (scripts/test.sh names its own), and then
# it is not built again.
assets=$(realpath -m "${ZUMBELO_ASSETS_BUILD:-build-windows-assets}")
if [ -z "${ZUMBELO_ASSETS_BUILD:-}" ]; then
    cmake -S . -B build-windows-assets -DCMAKE_BUILD_TYPE=Release -DZUMBELO_TESTS=OFF >/dev/null
    cmake --build build-windows-assets -j"$jobs" --target assets
fi
cmake -S . -B build-windows-obj -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZUMBELO_WINDOWS_PREFIX="$prefix" \
    -DZUMBELO_ASSETS_DIR="$assets" >/dev/null
cmake --build build-windows-obj -j"$jobs"

rm -rf build-windows
dir=build-windows/Zumbelo
mkdir -p "$dir/licenses"
cp build-windows-obj/zumbelo.exe "$prefix"/bin/{SDL2,SDL2_image,SDL2_mixer,SDL2_ttf}.dll "$dir/"
cp -r "$assets"/{images,sounds,fonts} "$dir/"
# Each library's Debian copyright file names the licences of all its
# source holds; the font's names its own.
for src in libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype harfbuzz; do
    cp "$prefix/share/doc/$src/copyright" "$dir/licenses/$src.txt"
done
cp /usr/share/doc/fonts-paratype/copyright "$dir/licenses/fonts-paratype.txt"
(cd build-windows && zip -q -r -X zumbelo-windows.zip Zumbelo)
du -sh build-windows/zumbelo-windows.zip
