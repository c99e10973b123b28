#!/usr/bin/env bash
# Plays the Windows build (scripts/windows.sh) under Wine on a virtual X
# display, unpacked into a folder whose name has spaces and Cyrillic
# letters and started from another folder: its first frame against the
# Linux build's, a game started with "Играть" and played with A and S,
# "Громче" kept in %APPDATA%, a message box when its data is missing, what
# it says while it plays on found in its log wherever %APPDATA% leaves it,
# and the .exe's icon.
#
#   bash tests/windows_check.sh [ZIP] [LINUX_BUILD_DIR]
#
# Defaults: build-windows/zumbelo-windows.zip and build beside this folder.
# Prints one line per passed check; exits non-zero if any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
bash "$root/scripts/deps.sh" "${WINDOWS_PACKAGES[@]}" xvfb x11-utils xdotool imagemagick unzip
zip=$(realpath "${1:-$root/build-windows/zumbelo-windows.zip}")
linux_dir=$(realpath "${2:-$root/build}")
[[ -f $zip ]] || { echo "not ok - $zip is missing (bash scripts/windows.sh)"; exit 1; }
[[ -x $linux_dir/zumbelo ]] || { echo "not ok - $linux_dir/zumbelo is missing"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  if [[ -n $game_pid ]]; then kill "$game_pid" 2>/dev/null || true; fi
  # Wine's server for this prefix writes into it until it ends.
  if [[ -d $work/wine ]]; then WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
ok() { echo "ok - $*"; }
not_ok() {
  echo "not ok - $*"
  failed=1
}

# What the zip holds.
folder="$work/Игры с пробелом"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
game="$folder/Zumbelo"
missing=()
for file in zumbelo.exe SDL2.dll SDL2_image.dll SDL2_mixer.dll SDL2_ttf.dll \
            images/main_menu.jpg images/background.jpg sounds fonts/wellwaitfree.ttf \
            licenses/libsdl2.txt licenses/fonts-paratype.txt; do
  [[ -e $game/$file ]] || missing+=("$file")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  ok "the zip holds Zumbelo/ with zumbelo.exe, the DLLs, images, sounds, fonts and licences"
else
  not_ok "the zip's Zumbelo/ lacks ${missing[*]}"
fi

# The icon: an icon group (type 14) and its pictures (type 3) in the .exe's
# resources, beside its version information (type 16).
types=$(x86_64-w64-mingw32-objdump -p "$game/zumbelo.exe" |
          sed -n -E 's/^[0-9a-f]+   Entry: ID: 0x0*([0-9a-f]+),.*/\1/p' | sort | xargs)
if [[ $types == "10 3 e" ]]; then
  ok "zumbelo.exe has an icon and version resources"
else
  not_ok "zumbelo.exe's resource types are '$types', not icon, icon group and version"
fi

# The Linux build's first frame, saved by SDL's dummy driver, with fresh
# choices.
mkdir "$work/linux" "$work/config"
for dir in images sounds fonts; do ln -s "$linux_dir/$dir" "$work/linux/$dir"; done
(cd "$work/linux" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_VIDEO_DUMMY_SAVE_FRAMES=1 \
   XDG_CONFIG_HOME="$work/config" timeout 3 "$linux_dir/zumbelo" >"$work/linux.log" 2>&1) || true
reference=$work/linux/SDL_window1-00000001.bmp
[[ -s $reference ]] || { echo "not ok - the Linux build saved no first frame:"; cat "$work/linux.log"; exit 1; }

# A screen where the 1000 x 800 window fits whole; Wine with a prefix of its
# own, and neither its .NET nor its browser engine (which it would offer to
# download).
# A display number no other X server holds (others test on this machine too).
n=$((100 + RANDOM % 400))
while [[ -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
display=:$n
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset WAYLAND_DISPLAY
# A real window on this display: the test command runs with SDL's dummy
# video driver, which the game under Wine would take too. No sound here.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
for ((i = 0; i < 50; i++)); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
wineboot --init >"$work/wineboot.log" 2>&1 || { echo "not ok - wineboot:"; cat "$work/wineboot.log"; exit 1; }
# %APPDATA% in Wine's prefix.
settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/zumbelo/settings.txt"

# start EXE: the game, started from another folder, in game_pid and its
# window in wid.
start() {
  (cd / && exec wine "$1") >"$work/wine.log" 2>&1 &
  game_pid=$!
  # Looked for again when xdotool cannot reach the display at once (a busy
  # machine).
  for _ in 1 2 3; do
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zumbelo$' | head -n 1) || wid=
    [[ -n $wid ]] && break
    sleep 1
  done
}
# mae A B: the mean absolute difference per channel, 0..255.
mae() {
  { compare -metric MAE "$1" "$2" null: 2>&1 || true; } |
    sed -E 's/.*\((.*)\).*/\1/' | awk '{ printf "%.2f", $1 * 255 }'
}
# running WHAT: the game has not ended on the way.
running() {
  kill -0 "$game_pid" 2>/dev/null && return
  not_ok "the game ended $1: $(cat "$work/wine.log")"
  exit 1
}
click() {
  # Tried again when xdotool cannot reach the display at once (a busy machine).
  for _ in 1 2 3; do
    xdotool mousemove --window "$wid" "$1" "$2" click 1 && break
    sleep 0.5
  done
  sleep 0.5
}

start "$game/zumbelo.exe"
[[ -n $wid ]] || { not_ok "no window titled Zumbelo under Wine: $(cat "$work/wine.log")"; exit 1; }
# The first frame is drawn once the window is shown; the menu stays still
# without the mouse over it.
sleep 2
import -window "$wid" "$work/first.png"
size=$(identify -format '%wx%h' "$work/first.png")
diff=$(mae "$work/first.png" "$reference")
if [[ $size == 1000x800 ]] && awk -v d="$diff" 'BEGIN { exit !(d <= 2) }'; then
  ok "the first frame under Wine matches the Linux build's (mean difference $diff of 255)"
else
  not_ok "the first frame under Wine ($size) differs from the Linux build's by $diff of 255"
fi

# "Громче" (frame 125, 350): 0.5 becomes 0.6, kept at once.
click 125 350
running "after a click on Громче"
if grep -qx 'volume = 0.6' "$settings" 2>/dev/null; then
  ok "Громче is kept in %APPDATA%\\zumbelo\\settings.txt"
else
  not_ok "no 'volume = 0.6' in $settings: $(cat "$settings" 2>&1)"
fi

# "Играть" (frame 200, 62) starts a game on the map, once the curtain has
# gone (its right edge is last): its lower left is the map's picture.
click 200 62
convert "$linux_dir/images/background.jpg" -crop 700x180+0+610 +repage "$work/game-want.png"
# The curtain closes and opens again first; on a busy machine Wine's frames come
# later, so the picture is looked at again for a while before giving up.
for _ in $(seq 12); do
  sleep 1.5
  running "after a click on Играть"
  import -window "$wid" "$work/game.png"
  convert "$work/game.png" -crop 700x180+0+610 +repage "$work/game-shot.png"
  diff=$({ compare -metric RMSE "$work/game-shot.png" "$work/game-want.png" null: 2>&1 || true; } |
           sed -E 's/.*\((.*)\).*/\1/')
  awk -v e="$diff" 'BEGIN { exit !(e < 0.03) }' && break
done
if awk -v e="$diff" 'BEGIN { exit !(e < 0.03) }'; then
  ok "a click on Играть starts a game on the map (RMSE $diff)"
else
  not_ok "after a click on Играть the map is not shown (RMSE $diff)"
fi

# A and S, held and let go for a few seconds while the notes fall: the game
# judges them and plays on, and the picture moves.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
for ((i = 0; i < 10; i++)); do
  xdotool keydown a; sleep 0.15; xdotool keyup a
  xdotool keydown s; sleep 0.15; xdotool keyup s
done
running "while A and S were played"
import -window "$wid" "$work/played.png"
moved=$(mae "$work/game.png" "$work/played.png")
if awk -v d="$moved" 'BEGIN { exit !(d > 0.5) }'; then
  ok "A and S are played; the game runs on and its picture moves (by $moved of 255)"
else
  not_ok "the game's picture did not move while A and S were played ($moved of 255)"
fi
wineserver -k 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=

# Without its data: the line in a message box titled Zumbelo; closing the
# box ends the game with status 1.
bare="$work/Без данных"
mkdir "$bare"
cp "$game"/*.exe "$game"/*.dll "$bare/"
start "$bare/zumbelo.exe"
if [[ -n $wid ]]; then
  box=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --window "$wid" Return
  status=0
  timeout 20 tail --pid="$game_pid" -f /dev/null || status=timeout
  if [[ $status == 0 ]] && ! kill -0 "$game_pid" 2>/dev/null; then
    ok "without its data it shows a message box titled Zumbelo ($box) and ends when it is closed"
  else
    not_ok "the game without its data did not end when its message box was closed"
  fi
else
  not_ok "without its data no window titled Zumbelo appeared"
fi
game_pid=

# What the game says while it plays on, which no one sees on Windows, is in
# zumbelo.log: each line after the date and time.
said='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} zumbelo: '
# logged LOG REGEX: the line turns up in the log within a few seconds.
logged() {
  for _ in $(seq 20); do
    grep -qE "$2" "$1" 2>/dev/null && return
    sleep 0.5
  done
  return 1
}
stop() {
  wineserver -k 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}
# with_appdata VALUE (none: unset): %APPDATA% for the next start. Wine sets
# it from its registry and puts it back when its server starts again, so
# the server is kept running until stop.
with_appdata() {
  wineserver -w
  wineserver -p
  if [[ $1 == none ]]; then
    wine reg delete 'HKCU\Volatile Environment' /v APPDATA /f >/dev/null 2>&1
  else
    wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$1" /f >/dev/null 2>&1
  fi
}

# A settings file that can be neither read nor replaced (a folder in its
# place): said at the start and at the first change, into %APPDATA%.
rm -rf "$settings"
mkdir -p "$settings"
start "$game/zumbelo.exe"
[[ -n $wid ]] && click 125 350
log="$(dirname "$settings")/zumbelo.log"
if logged "$log" "${said}settings file .*settings\.txt: a folder, not a file; using the default settings" &&
   logged "$log" "${said}settings file .*settings\.txt: cannot replace the file: .*; your choices will not be kept"; then
  ok "a settings file that cannot be read or replaced is said in %APPDATA%\\zumbelo\\zumbelo.log"
else
  not_ok "no lines about the unusable settings file in $log: $(cat "$log" 2>&1)"
fi
stop
rm -rf "$settings"

# %APPDATA% naming a file, where the game's folder cannot be made: the line
# of the first change is in zumbelo.log beside the .exe.
echo x >"$work/a file"
rm -f "$game/zumbelo.log"
with_appdata "$(winepath -w "$work/a file")"
start "$game/zumbelo.exe"
[[ -n $wid ]] && click 125 350
if logged "$game/zumbelo.log" "${said}settings file .*: .*a file is not a folder; your choices will not be kept"; then
  ok "with no folder to be made in %APPDATA%, a change that cannot be kept is said in zumbelo.log beside the .exe"
else
  not_ok "no line about the choices in $game/zumbelo.log: $(cat "$game/zumbelo.log" 2>&1)"
fi
stop

# No %APPDATA% at all: said at the start, beside the .exe too.
rm -f "$game/zumbelo.log"
with_appdata none
start "$game/zumbelo.exe"
if logged "$game/zumbelo.log" "${said}APPDATA is not set; your choices will not be kept"; then
  ok "without APPDATA the game says so in zumbelo.log beside the .exe"
else
  not_ok "no line about APPDATA in $game/zumbelo.log: $(cat "$game/zumbelo.log" 2>&1)"
fi
stop
exit "$failed"
