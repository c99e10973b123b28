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
    exec xvfb-run -a -s "-screen 0 1920x1200x24" bash "$0" "$@"
fi

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
"$GAME" 2>"$SHOTS/stderr" &
PID=$!

source "$(dirname "$0")/e2e_helpers.sh"

find_window
[ "$(window_size)" = "1000 800" ] || fail "window is $(window_size), not 1000x800"
# Read whole before testing: grep -q would cut xprop off mid-output under pipefail.
icon=$(xprop -id "$WID" _NET_WM_ICON)
# The launcher's portrait, drawn 128 pixels wide for windows.
[[ "$icon" == *"Icon (128 x 128)"* ]] || fail "the window has not the game's icon: ${icon:0:80}"
xdotool windowfocus --sync "$WID" || true
sleep 1

# The right part of the menu holds no button and no practice lane.
region menu images/main_menu.jpg 540x300+440+470

# Larger: the frame scaled up to fit, 1125 x 900 from x = 37, black at the sides.
resize 1200 900
region menu-large images/main_menu.jpg 600x330+500+530 600x330+537+530 1125x900
corner=$(convert "$SHOTS/menu-large.png" -crop 30x40+0+0 -format '%[fx:maxima]' info:)
[ "$corner" = 0 ] || fail "no black border beside the frame"
# "Авто" at its scaled place (frame 200, 230): the practice lane starts to play.
xdotool mousemove --window "$WID" 262 259 click 1
sleep 1
changes lane-large 125x900+37+0

# Smaller: the frame shrunk to 80 %; "Играть" at its shrunk place.
resize 800 640
region menu-small images/main_menu.jpg 432x240+352+376 432x240+352+376 800x640
# "Авто" again, off: the game's aura then leaves the map's bottom as it is.
xdotool mousemove --window "$WID" 160 184 click 1
sleep 0.5
xdotool mousemove --window "$WID" 160 48 click 1
sleep 5
changes game-small 800x640+0+0
region game-small images/background.jpg 800x100+0+520 800x100+0+520 800x640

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

# Much larger, 1600 x 1200: the frame at 1500 x 1200 from x = 50, and
# "Играть" (frame 200, 62) at its scaled place starts a game.
resize 1600 1200
# Wholly on the 1920 x 1200 screen, where a screenshot sees it.
xdotool windowmove --sync "$WID" 0 0 || true
sleep 0.5
region menu-1600 images/main_menu.jpg 700x400+700+700 700x400+750+700 1500x1200
xdotool mousemove --window "$WID" 350 93 click 1
sleep 5
region game-1600 images/background.jpg 1500x150+0+1020 1500x150+50+1020 1500x1200

quit ""
echo "e2e: menu, game in resized windows, lose screen and menu again shown; clean exit"

# Fullscreen needs a window manager to grant it, as on any desktop. Alt+F11
# is the window manager's own switch, as in some desktops.
cat >"$SHOTS/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="A-F11"><action name="ToggleFullscreen"/></keybind></keyboard>
</openbox_config>
XML
start_openbox --config-file "$SHOTS/openbox.xml"
"$GAME" 2>"$SHOTS/stderr" &
PID=$!
find_window "under a window manager"
sleep 1
xdotool windowfocus --sync "$WID" key F11
sleep 1.5
[ "$(window_size)" = "1920 1200" ] || fail "F11 left the window at $(window_size)"
# The 1920 x 1200 screen holds the frame at 1500 x 1200, from x = 210.
region fullscreen images/main_menu.jpg 700x400+700+700 700x400+910+700 1500x1200
corner=$(convert "$SHOTS/fullscreen.png" -crop 200x1200+0+0 -format '%[fx:maxima]' info:)
[ "$corner" = 0 ] || fail "no black bar beside the fullscreen frame"
grep -qx 'fullscreen = yes' "$XDG_CONFIG_HOME/zumbelo/settings.txt" ||
    fail "fullscreen is not kept: $(cat "$XDG_CONFIG_HOME/zumbelo/settings.txt")"
# The window manager takes the window out of fullscreen behind the game's
# back: the file follows the window, and the next F11 fills the screen again.
xdotool key alt+F11
sleep 1.5
[ "$(window_size)" = "1000 800" ] || fail "the window manager left the window at $(window_size)"
grep -qx 'fullscreen = no' "$XDG_CONFIG_HOME/zumbelo/settings.txt" ||
    fail "the window manager's window is not kept: $(cat "$XDG_CONFIG_HOME/zumbelo/settings.txt")"
xdotool windowfocus --sync "$WID" key F11
sleep 1.5
[ "$(window_size)" = "1920 1200" ] || fail "F11 after the window manager left it at $(window_size)"
grep -qx 'fullscreen = yes' "$XDG_CONFIG_HOME/zumbelo/settings.txt" ||
    fail "fullscreen is not kept again: $(cat "$XDG_CONFIG_HOME/zumbelo/settings.txt")"
quit "in fullscreen"
# The next start remembers it; Alt+Enter goes back to a window.
"$GAME" 2>"$SHOTS/stderr" &
PID=$!
find_window "started again"
sleep 1.5
[ "$(window_size)" = "1920 1200" ] || fail "started again at $(window_size), not fullscreen"
xdotool windowfocus --sync "$WID" key alt+Return
sleep 1.5
[ "$(window_size)" = "1000 800" ] || fail "Alt+Enter left the window at $(window_size)"
grep -qx 'fullscreen = no' "$XDG_CONFIG_HOME/zumbelo/settings.txt" ||
    fail "the window is not kept: $(cat "$XDG_CONFIG_HOME/zumbelo/settings.txt")"
quit "back in a window"
kill "$WM"
wait "$WM" 2>/dev/null || true
echo "e2e: F11 fills the screen, the next start remembers it, Alt+Enter gives the window back"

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

