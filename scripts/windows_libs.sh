#!/usr/bin/env bash
# Cross-builds SDL2, SDL2_image, SDL2_mixer and SDL2_ttf (with FreeType and
# HarfBuzz) for 64-bit Windows with Debian's MinGW-w64 compiler: DLLs made
# from Debian's source packages of the same versions as this machine's -dev
# packages, installed into a prefix in the user's cache. Its only line on
# standard output is that prefix:
#   prefix=$(bash scripts/windows_libs.sh)
# A finished prefix is reused as it is (scripts/cached_prefix.sh). A new
# version of a library or of the compiler, or a new name of the build's steps
# (recipe, below), gets a prefix of its own.
#
# What a program ships beside its .exe: $prefix/bin/SDL2.dll, SDL2_image.dll,
# SDL2_mixer.dll and SDL2_ttf.dll. Nothing else: PNG and JPEG are decoded by
# SDL_image's stb_image, Ogg Vorbis by SDL_mixer's stb_vorbis, FreeType and
# HarfBuzz are linked into SDL2_ttf.dll, and the compiler's runtime into each
# DLL (cmake/mingw-w64.cmake); they call only Windows' own DLLs. Debian's
# copyright file of each source package, which names the licences of all it
# holds (stb's copies among them), is $prefix/share/doc/<source>/copyright.
#
# Build against it with the toolchain file, which finds its CMake packages
# and pkg-config files:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     -DZUMBELO_WINDOWS_PREFIX="$prefix"
source "$(dirname "$0")/common.sh"
source scripts/debian_sources.sh
source scripts/cached_prefix.sh
toolchain=$PWD/cmake/mingw-w64.cmake
log() { echo "windows_libs: $*" >&2; }

compiler=g++-mingw-w64-x86-64-posix
needs "$compiler" dpkg-dev cmake make pkg-config xz-utils util-linux

# The sources are those of the same versions as this machine's -dev packages
# (scripts/debian_sources.sh, left out of the key: it only fetches, and the
# versions it fetches are in the key).
declare -A version
debian_versions version libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libfreetype-dev \
    libharfbuzz-dev libsdl2-ttf-dev >&2
# The compiler, and the Windows headers and C runtime's import libraries it
# links against.
gcc_version=$(dpkg-query -W -f='${Version}' "$compiler")
crt_version=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
upstream() { local v=${version[$1]#*:}; echo "${v%%[+-]*}"; }
cache=${ZUMBELO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zumbelo-windows}

# Builds the libraries into the prefix given first, with the scratch folder
# given second (scripts/cached_prefix.sh).
build_windows_libs() {
    local prefix=$1 build=$2
    debian_sources_init "$cache/apt"
    declare -A srcdir
    debian_sources_unpack version srcdir

    # Configures, builds and installs one library into the prefix, stripped.
    # Two jobs: the machine's cores are shared.
    build_lib() {
        local src=$1
        shift
        log "building $src ${version[$src]}"
        quietly "$src" cmake -S "${srcdir[$src]}" -B "$build/$src.build" -G "Unix Makefiles" \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZUMBELO_WINDOWS_PREFIX="$prefix" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
        quietly "$src" cmake --build "$build/$src.build" -j2
        quietly "$src" cmake --install "$build/$src.build" --strip
    }

    build_lib libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
    # PNG and JPEG through the stb_image copy in the source, no libpng or libjpeg.
    build_lib libsdl2-image -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
        -DSDL2IMAGE_{AVIF,BMP,GIF,JXL,LBM,PCX,PNM,QOI,SVG,TGA,TIF,WEBP,XCF,XPM,XV}=OFF
    # Its CMake package asks for libpng and libjpeg even when stb decodes both.
    sed -i 's/^if(SDL2IMAGE_\(JPG\|PNG\) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
        "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
    # Ogg Vorbis through the stb_vorbis copy in the source; WAV needs no library.
    build_lib libsdl2-mixer -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
        -DSDL2MIXER_{CMD,FLAC,MOD,MP3,MIDI,OPUS}=OFF
    # FreeType and HarfBuzz as static libraries, linked into SDL2_ttf.dll alone.
    # FreeType with its own inflate for compressed fonts and nothing outside.
    build_lib freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_{ZLIB,BZIP2,PNG,HARFBUZZ,BROTLI}=ON
    # Text is shaped by HarfBuzz, as Debian's SDL2_ttf on the desktop does.
    build_lib harfbuzz -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
        -DHB_HAVE_{GLIB,ICU,GOBJECT,GRAPHITE2,INTROSPECTION,UNISCRIBE,GDI,DIRECTWRITE}=OFF
    build_lib libsdl2-ttf -DBUILD_SHARED_LIBS=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_HARFBUZZ=ON

    for src in "${!version[@]}"; do
        install -D -m 644 "${srcdir[$src]}/debian/copyright" "$prefix/share/doc/$src/copyright"
    done
}  # end of build_windows_libs

# The build's steps, with the toolchain file, are named in the prefix's key by
# recipe: a change to either comes with a new name (8 hex digits not used
# before) and their new hash in recipe_steps, or this script stops here and
# says so.
recipe=37e87655 recipe_steps=9940dd6c75dd57b2
steps=$(sed -n '/^build_windows_libs() {$/,/^}  # end of build_windows_libs$/p' \
            scripts/windows_libs.sh | cat - "$toolchain" | sha256sum | cut -c1-16)
if [ "$steps" != "$recipe_steps" ]; then
    log "build_windows_libs or mingw-w64.cmake changed: give recipe a new name and set recipe_steps=$steps"
    exit 1
fi
stamp_text=$(for src in libsdl2 libsdl2-image libsdl2-mixer freetype harfbuzz libsdl2-ttf; do
                 echo "$src ${version[$src]}"
             done
             echo "$compiler $gcc_version"
             echo "mingw-w64-x86-64-dev $crt_version"
             echo "windows_libs.sh and mingw-w64.cmake $recipe")
key=sdl$(upstream libsdl2)-gcc${gcc_version%%.*}-$(sha256sum <<<"$stamp_text" | cut -c1-10)
cached_prefix "$cache" "$key" build_windows_libs "$stamp_text"
