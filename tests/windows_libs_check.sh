#!/usr/bin/env bash
# Checks the SDL2 family cross-built for Windows (scripts/windows_libs.sh):
# its DLLs call nothing but each other and Windows' own DLLs, and a small
# program (tests/windows/smoke.cpp), built with cmake/mingw-w64.cmake both
# through pkg-config and through the libraries' CMake packages, loads a PNG,
# a JPEG, an Ogg and renders Cyrillic text under Wine.
#
#   bash tests/windows_libs_check.sh [PREFIX]
#
# Without PREFIX it runs scripts/windows_libs.sh (a few seconds once built).
# Prints one line per passed check; exits non-zero if any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
bash "$root/scripts/deps.sh" "${WINDOWS_PACKAGES[@]}" imagemagick
prefix=${1:-$(bash "$root/scripts/windows_libs.sh")}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

work=$(mktemp -d)
# shellcheck disable=SC2317 # called by the trap
cleanup() {
    # Wine's server for this prefix writes into it until it ends.
    if [ -d "$work/wine" ]; then WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
ok() { echo "ok - $*"; }
not_ok() {
    echo "not ok - $*"
    failed=1
}

# What a Windows program may import besides the four shipped DLLs: parts of
# Windows itself. The compiler's runtime DLLs (libgcc_s_seh-1, libstdc++-6,
# libwinpthread-1) or a library's own (zlib1, libpng16...) are not there.
windows_dlls='^(advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$'
shipped='^(sdl2|sdl2_image|sdl2_mixer|sdl2_ttf)\.dll$'
check_imports() {
    local file=$1 dll bad=()
    while read -r dll; do
        dll=${dll,,}
        [[ $dll =~ $windows_dlls || $dll =~ $shipped ]] || bad+=("$dll")
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    if [ ${#bad[@]} -eq 0 ]; then
        ok "$(basename "$file") imports only Windows' and the shipped DLLs"
    else
        not_ok "$(basename "$file") imports ${bad[*]}"
    fi
}

shipped_files=("$prefix"/bin/{SDL2,SDL2_image,SDL2_mixer,SDL2_ttf}.dll)
for dll in "${shipped_files[@]}"; do
    if [ -f "$dll" ]; then check_imports "$dll"; else not_ok "$dll is missing"; fi
done

# The fixtures the program checks (their contents are written at its top).
convert -size 4x2 'xc:rgba(255,0,0,0.50196)' -define png:color-type=6 "$work/picture.png"
convert -size 16x16 'xc:rgb(200,100,50)' -quality 95 "$work/picture.jpg"
perl -e 'print pack("s<*", map { int(16384 * sin(2 * 3.14159265358979 * 440 * $_ / 44100)) }
                                0 .. 44099)' >"$work/tone.raw"
oggenc -Q -r -B 16 -C 1 -R 44100 -q 6 -o "$work/tone.ogg" "$work/tone.raw"

cmake -S "$root/tests/windows" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DZUMBELO_WINDOWS_PREFIX="$prefix" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

# Each program in a folder of its own with the DLLs beside it, as the game's
# zip will have them; Wine with a prefix of its own, no display, and neither
# its .NET nor its browser engine (which it would offer to download).
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
for program in smoke_pkgconfig smoke_cmake; do
    dir=$work/run/$program
    mkdir -p "$dir"
    cp "$work/build/$program.exe" "${shipped_files[@]}" "$dir/"
    check_imports "$dir/$program.exe"
    status=0
    out=$(cd "$dir" && timeout 300 wine "./$program.exe" "$(winepath -w "$work/picture.png")" \
              "$(winepath -w "$work/picture.jpg")" "$(winepath -w "$work/tone.ogg")" \
              "$(winepath -w "$font")" 2>&1) || status=$?
    out=$(tr -d '\r' <<<"$out")
    if [ "$status" -eq 0 ] && [ "$(tail -n 1 <<<"$out")" = OK ]; then
        ok "$program under Wine: $(tail -n 2 <<<"$out" | head -n 1)"
    else
        not_ok "$program under Wine (exit status $status) said: $out"
    fi
done
exit "$failed"
