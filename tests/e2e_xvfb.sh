#!/usr/bin/env bash
# The real program in a real window: menu -> "Играть" -> game -> Escape ->
# lose screen -> click -> menu, driven by xdotool and checked by comparing
# regions of screenshots with the generated background pictures; the window
# resized on the way, as tiling window managers do. Then the program without
# a display, and without a working audio driver.
# Usage: e2e_xvfb.sh path/to/zumbelo  (run in the folder that holds images/)
set -euo pipefail

GAME=$(realpath "$1")
SHOTS=$(mktemp -d)
trap 'rm -rf "$SHOTS"' EXIT
# The player's kept choices stay out of the test, and the test out of them.
export XDG_CONFIG_HOME=$SHOTS/config

if [ -z "${E2E_INNER:-}" ]; then
    export E2E_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
"$GAME" 2>"$SHOTS/stderr" &
PID=$!

source "$(dirname "$0")/e2e_helpers.sh"

find_window
read -r W H < <(xdotool getwindowgeometry --shell "$WID" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs)
[ "$W" = 1000 ] && [ "$H" = 800 ] || fail "window is ${W}x${H}, not 1000x800"
# Read whole before testing: grep -q would cut xprop off mid-output under pipefail.
icon=$(xprop -id "$WID" _NET_WM_ICON)
# The launcher's portrait, drawn 128 pixels wide for windows.
[[ "$icon" == *"Icon (128 x 128)"* ]] || fail "the window has not the game's icon: ${icon:0:80}"
xdotool windowfocus --sync "$WID" || true
sleep 1

# The right part of the menu holds no button and no practice lane.
region menu images/main_menu.jpg 540x300+440+470

# Larger: the frame centred and unscaled, with black around it.
resize 1200 900
region menu-large images/main_menu.jpg 540x300+440+470 540x300+540+520
corner=$(convert "$SHOTS/menu-large.png" -crop 90x40+0+0 -format '%[fx:maxima]' info:)
[ "$corner" = 0 ] || fail "no black border around the frame"
# "Авто" at its place in the frame: the practice lane starts to play.
xdotool mousemove --window "$WID" 300 280 click 1
sleep 1
changes lane-large 110x800+100+50

# Smaller: the frame shrunk to 80 %; "Играть" at its shrunk place.
resize 800 640
region menu-small images/main_menu.jpg 432x240+352+376 432x240+352+376 80
# "Авто" again, off: the game's aura then leaves the map's bottom as it is.
xdotool mousemove --window "$WID" 160 184 click 1
sleep 0.5
xdotool mousemove --window "$WID" 160 48 click 1
sleep 5
changes game-small 800x640+0+0
region game-small images/background.jpg 800x100+0+520 800x100+0+520 80

# Back to the frame's own size: drawn straight into the window again.
resize 1000 800
# Below the creatures' hover band and Zindi, the map shows through.
region game images/background.jpg 1000x180+0+610

xdotool key Escape
sleep 5
# Above the caption.
region lose images/lose_screen.jpg 1000x600+0+0

xdotool mousemove --window "$WID" 500 300 click 1
sleep 5
region menu-again images/main_menu.jpg 540x300+440+470

quit ""
echo "e2e: menu, game in a resized window, lose screen and menu again shown; clean exit"

# No display (none set, or a dead server): the game's line last, status 1, at once.
for display in "" ":97"; do
    status=0
    env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" timeout 10 "$GAME" \
        2>"$SHOTS/stderr" || status=$?
    [ "$status" = 1 ] || fail "without a display (DISPLAY='$display') the status is $status"
    last_line '^zumbelo: no display: ' "without a display (DISPLAY='$display')"
done

# An audio driver that fails: the game's line, then the menu, silently.
SDL_AUDIODRIVER=nonexistent "$GAME" 2>"$SHOTS/stderr" &
PID=$!
find_window "without audio"
sleep 1
region menu-silent images/main_menu.jpg 540x300+440+470
quit "without audio"
last_line '^zumbelo: no audio device (.*); playing without sound$' "without audio"

