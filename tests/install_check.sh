#!/usr/bin/env bash
# Checks the installed game: a staged `cmake --install` of <build dir> (its
# desktop entry and AppStream data validate; its launcher starts the game from
# an unrelated folder and the game quits cleanly on SIGTERM), then the .deb
# (lintian finds no error; it holds exactly the files a player needs).
# Usage: install_check.sh <build dir> <package .deb> <build dir of the .deb>
set -euo pipefail

BUILD=$(realpath "$1")
DEB=$(realpath "$2")
DEB_BUILD=$(realpath "$3")
APP_ID=io.github.zumbelo.Zumbelo
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# --- Staged install -------------------------------------------------------
cmake --install "$BUILD" --prefix "$WORK/stage/usr" >/dev/null
desktop-file-validate "$WORK/stage/usr/share/applications/$APP_ID.desktop" ||
    fail "desktop entry does not validate"
appstreamcli validate --no-net "$WORK/stage/usr/share/metainfo/$APP_ID.metainfo.xml" ||
    fail "AppStream metainfo does not validate"

# SDL turns SIGTERM into a quit request once it has installed its handler; a
# signal that came before would end the game by default action, so wait for
# the handler (the SigCgt mask in /proc) after the two seconds.
mkdir "$WORK/elsewhere"
(cd "$WORK/elsewhere" &&
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$WORK/stage/usr/games/zumbelo" \
        >"$WORK/stdout" 2>"$WORK/stderr") &
pid=$!
sleep 2
sigterm_caught() {
    local mask
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
for _ in $(seq 100); do
    sigterm_caught && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the staged launcher exited with status $status: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stderr" ] || fail "the staged launcher wrote on stderr: $(cat "$WORK/stderr")"

# --- Install prefixes with spaces and quotes ------------------------------
# The menu must start the launcher wherever it is installed: its entry,
# written as a build for that prefix writes it, validates and, run through
# GLib as a desktop's menu runs it, starts the launcher there.
for prefix in "$WORK/My Games" "$WORK/it's \"odd\" \$HOME\\ \`x\` (1)"; do
    mkdir -p "$prefix/games"
    printf '#!/bin/sh\ntouch "%s/started"\n' "$WORK" >"$prefix/games/zumbelo"
    chmod +x "$prefix/games/zumbelo"
    cmake -DLAUNCHER="$prefix/games/zumbelo" -DOUT="$WORK/entry.desktop" \
        -DTEMPLATE="$(dirname "$0")/../packaging/$APP_ID.desktop.in" \
        -P "$(dirname "$0")/../cmake/desktop_exec.cmake"
    desktop-file-validate "$WORK/entry.desktop" || fail "entry for '$prefix' does not validate"
    rm -f "$WORK/started"
    gio launch "$WORK/entry.desktop" || fail "entry for '$prefix' cannot be launched"
    for _ in $(seq 50); do [ -e "$WORK/started" ] && break; sleep 0.1; done
    [ -e "$WORK/started" ] || fail "entry for '$prefix' did not start its launcher: $(grep '^Exec=' "$WORK/entry.desktop")"
done

# --- The package ----------------------------------------------------------
lintian --fail-on error "$DEB" || fail "lintian reports errors"

# Every file the package must hold, and nothing more.
{
    echo usr/games/zumbelo
    echo usr/lib/games/zumbelo/zumbelo
    (cd "$DEB_BUILD" && find images sounds fonts -type f) | sed 's|^|usr/share/games/zumbelo/|'
    echo "usr/share/applications/$APP_ID.desktop"
    echo "usr/share/metainfo/$APP_ID.metainfo.xml"
    for size in 16 22 24 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/zumbelo.png"
    done
    echo usr/share/icons/hicolor/scalable/apps/zumbelo.svg
    echo usr/share/man/man6/zumbelo.6.gz
    echo usr/share/doc/zumbelo/copyright
    echo usr/share/doc/zumbelo/changelog.gz
} | sort >"$WORK/expected"
dpkg-deb -c "$DEB" >"$WORK/listing"
awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' "$WORK/listing" | sort >"$WORK/packaged"
diff -u "$WORK/expected" "$WORK/packaged" || fail "the package's files differ from the expected list"
for program in usr/games/zumbelo usr/lib/games/zumbelo/zumbelo; do
    grep -q "^-rwxr-xr-x .* \./$program\$" "$WORK/listing" || fail "$program is not executable"
done
# The menu entry starts the packaged launcher, whatever the user's PATH.
exec_line=$(dpkg-deb --fsys-tarfile "$DEB" | tar -xO "./usr/share/applications/$APP_ID.desktop" |
    grep '^Exec=')
[ "$exec_line" = "Exec=/usr/games/zumbelo" ] || fail "the desktop entry runs '$exec_line'"
(cd "$DEB_BUILD" && find images sounds fonts -type f | wc -l | xargs echo "install check passed:" \
    "assets packaged:")
