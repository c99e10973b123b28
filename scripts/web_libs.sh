#!/usr/bin/env bash
# Builds SDL2 (without its audio: the page plays its sounds through the
# browser's own), SDL2_image, FreeType, HarfBuzz and SDL2_ttf for the browser
# with Emscripten: static libraries made from Debian's source packages of the
# same versions as this machine's -dev packages, installed into a prefix in
# the user's cache. Its only line on standard output is that prefix:
#   prefix=$(bash scripts/web_libs.sh)
# A finished prefix is reused as it is (scripts/cached_prefix.sh). A new
# version of a library or of Emscripten, or a new name of the build's steps
# (recipe, below), gets a prefix of its own.
#
# Compile and link in the environment of $prefix/emenv.sh (it points emcc at
# the cache of system libraries these were built against), for instance:
#   em++ -O2 -fexceptions -I$prefix/include -I$prefix/include/SDL2 ... \
#     -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 \
#     -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@$prefix/lib/sdl2-js-funcs.txt \
#     $prefix/lib/libSDL2_ttf.a $prefix/lib/libharfbuzz.a $prefix/lib/libfreetype.a \
#     $prefix/lib/libSDL2_image.a $prefix/lib/libSDL2.a
# -sUSE_SDL=0 keeps Emscripten's own SDL out. SDL calls Emscripten's
# JavaScript helpers that emcc leaves out unless asked; the list is in a file
# because a literal $name in a flag gets mangled by CMake.
# CMake projects can also use find_package(SDL2 / SDL2_image / SDL2_ttf) with
# CMAKE_FIND_ROOT_PATH=$prefix, and pkg-config its .pc files.
source "$(dirname "$0")/common.sh"
source scripts/debian_sources.sh
source scripts/cached_prefix.sh
log() { echo "web_libs: $*" >&2; }

needs emscripten dpkg-dev cmake make python3 pkg-config xz-utils util-linux

# The sources are those of the same versions as this machine's -dev packages
# (scripts/debian_sources.sh). That script is left out of the prefix's key:
# it only fetches, and the versions it fetches are in the key.
declare -A version
debian_versions version libsdl2-dev libsdl2-image-dev libfreetype-dev libharfbuzz-dev \
    libsdl2-ttf-dev >&2
em_version=$(dpkg-query -W -f='${Version}' emscripten)
upstream() { local v=${version[$1]#*:}; echo "${v%%[+-]*}"; }
cache=${ZUMBELO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zumbelo-web}

# Builds the libraries into the prefix given first, with the scratch folder
# given second (scripts/cached_prefix.sh).
build_web_libs() {
    local prefix=$1 build=$2

    # Emscripten's own system libraries (libc, libc++...) are built on first use
    # into a cache of ours rather than Debian's read-only, frozen one; one per
    # Emscripten version, since the sanity check that would clear a stale one is
    # skipped (it only costs time). Debian's emcc runs /usr/bin/node, which on
    # some machines is not Debian's nodejs and so does not find the modules
    # (acorn...) its tools need without NODE_PATH. Nothing here uses Emscripten's
    # ports, which download.
    em_cache=$cache/emcache-$em_version
    cat >"$cache/emenv-$em_version.sh" <<EOF
export EM_CACHE='$em_cache' EM_FROZEN_CACHE= EMCC_SKIP_SANITY_CHECK=1
export NODE_PATH=/usr/share/nodejs
EOF
    # shellcheck source=/dev/null
    source "$cache/emenv-$em_version.sh"

    debian_sources_init "$cache/apt"
    declare -A srcdir
    debian_sources_unpack version srcdir

    # Configures, builds and installs one library into the prefix, built for
    # size: a phone's first visit waits on the code's bytes.
    build_lib() {
        local src=$1
        shift
        log "building $src ${version[$src]}"
        quietly "$src" emcmake cmake -S "${srcdir[$src]}" -B "$build/$src.build" -G "Unix Makefiles" \
            -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
            -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
        quietly "$src" cmake --build "$build/$src.build" -j"$(nproc)"
        quietly "$src" cmake --install "$build/$src.build"
    }

    # SDL's threads need SharedArrayBuffer and so cross-origin isolation in the
    # browser: without them SDL_CreateThread fails and its mutexes do nothing.
    # No audio: the page's sounds play through the browser's own (web/sounds.js).
    build_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_AUDIO=OFF
    # PNG and JPEG through the stb_image copy in the source, no libpng or libjpeg.
    build_lib libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
        -DSDL2IMAGE_{AVIF,BMP,GIF,JXL,LBM,PCX,PNM,QOI,SVG,TGA,TIF,WEBP,XCF,XPM,XV}=OFF
    # Its CMake package asks for libpng and libjpeg even when stb decodes both.
    sed -i 's/^if(SDL2IMAGE_\(JPG\|PNG\) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
        "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
    # FreeType with its own inflate for compressed fonts and nothing outside.
    build_lib freetype -DFT_DISABLE_{ZLIB,BZIP2,PNG,HARFBUZZ,BROTLI}=ON
    # Text is shaped by HarfBuzz, as Debian's SDL2_ttf on the desktop does:
    # without it SDL2_ttf spaces letters by FreeType's kerning alone, and the
    # labels come out a few per cent wider than the desktop's.
    build_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
        -DHB_HAVE_{GLIB,ICU,GOBJECT,GRAPHITE2,INTROSPECTION}=OFF
    build_lib libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON

    # Upstream writes pkg-config files only for shared builds of the add-on
    # libraries; these describe the static ones.
    write_pc() {  # name version requires
        cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 built for the browser
Version: $2
Requires: $3
Libs: -L\${libdir} -l$1
Cflags: -I\${includedir}/SDL2
EOF
    }
    write_pc SDL2_image "$(upstream libsdl2-image)" sdl2
    write_pc SDL2_ttf "$(upstream libsdl2-ttf)" "sdl2 harfbuzz freetype2"

    # The JavaScript helpers SDL needs at link time (see the top).
    # shellcheck disable=SC2016 # Emscripten's names start with $
    printf '%s\n' '$autoResumeAudioContext' '$dynCall' >"$prefix/lib/sdl2-js-funcs.txt"

    # A program that uses every library, linked as a game would be: it proves the
    # libraries link, and it builds the optimised system libraries (libc, libc++
    # with exceptions...) into Emscripten's cache now rather than in the game's
    # first build.
    log "linking a check program"
    cat >"$build/check.cpp" <<'EOF'
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdexcept>
int main() {
    try {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        SDL_Window *w = SDL_CreateWindow("", 0, 0, 1000, 800, 0);
        SDL_Renderer *r = SDL_CreateRenderer(w, -1, 0);
        SDL_Surface *s = IMG_Load("a.png");
        TTF_Init();
        TTF_Font *f = TTF_OpenFont("a.ttf", 20);
        SDL_Surface *t = TTF_RenderUTF8_Blended(f, "ж", {255, 255, 255, 255});
        SDL_DestroyTexture(SDL_CreateTextureFromSurface(r, s ? s : t));
    } catch (const std::exception &) {
        return 1;
    }
    return 0;
}
EOF
    quietly check em++ -std=c++17 -O2 -fexceptions -I"$prefix/include" -I"$prefix/include/SDL2" \
        "$build/check.cpp" -o "$build/check.js" -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 \
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@"$prefix/lib/sdl2-js-funcs.txt" \
        "$prefix"/lib/lib{SDL2_ttf,harfbuzz,freetype,SDL2_image,SDL2}.a

    cp "$cache/emenv-$em_version.sh" "$prefix/emenv.sh"
}  # end of build_web_libs

# The build's steps are named in the prefix's key by recipe: a change to
# build_web_libs comes with a new name (8 hex digits not used before) and its
# new hash in recipe_steps, or this script stops here and says so.
recipe=39db53d5 recipe_steps=e12e2265f24afe1f
steps=$(sed -n '/^build_web_libs() {$/,/^}  # end of build_web_libs$/p' scripts/web_libs.sh |
        sha256sum | cut -c1-16)
if [ "$steps" != "$recipe_steps" ]; then
    log "build_web_libs changed: give recipe a new name and set recipe_steps=$steps"
    exit 1
fi
stamp_text=$(for src in libsdl2 libsdl2-image freetype harfbuzz libsdl2-ttf; do
                 echo "$src ${version[$src]}"
             done
             echo "emscripten $em_version"
             echo "web_libs.sh $recipe")
key=sdl$(upstream libsdl2)-em${em_version%%~*}-$(sha256sum <<<"$stamp_text" | cut -c1-10)
cached_prefix "$cache" "$key" build_web_libs "$stamp_text"
