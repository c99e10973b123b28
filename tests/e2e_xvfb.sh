#!/usr/bin/env bash
# The real program in a real window: menu -> "Играть" -> game -> Escape ->
# lose screen -> click -> menu, driven by xdotool and checked by comparing
# regions of screenshots with the generated background pictures.
# Usage: e2e_xvfb.sh path/to/zumbelo  (run in the folder that holds images/)
set -euo pipefail

GAME=$(realpath "$1")
SHOTS=$(mktemp -d)
trap 'rm -rf "$SHOTS"' EXIT

if [ -z "${E2E_INNER:-}" ]; then
    export E2E_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
"$GAME" 2>"$SHOTS/stderr" &
PID=$!

fail() {
    echo "FAIL: $*"
    cat "$SHOTS/stderr"
    kill "$PID" 2>/dev/null || true
    exit 1
}

WIDS=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zumbelo$') ||
    fail "no window titled Zumbelo"
WID=${WIDS%%$'\n'*}
read -r W H < <(xdotool getwindowgeometry --shell "$WID" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs)
[ "$W" = 1000 ] && [ "$H" = 800 ] || fail "window is ${W}x${H}, not 1000x800"
# Read whole before testing: grep -q would cut xprop off mid-output under pipefail.
icon=$(xprop -id "$WID" _NET_WM_ICON)
[[ "$icon" == *"Icon ("* ]] || fail "the window has no icon"
xdotool windowfocus --sync "$WID" || true
sleep 1

# region NAME PICTURE GEOMETRY: the screenshot's region must match the picture's.
region() {
    local name=$1 picture=$2 geometry=$3
    import -window "$WID" "$SHOTS/$name.png"
    convert "$SHOTS/$name.png" -crop "$geometry" +repage "$SHOTS/$name-shot.png"
    convert "$picture" -crop "$geometry" +repage "$SHOTS/$name-want.png"
    local error
    error=$(compare -metric RMSE "$SHOTS/$name-shot.png" "$SHOTS/$name-want.png" null: 2>&1 |
        sed -E 's/.*\((.*)\).*/\1/')
    echo "$name: region $geometry differs by $error (RMSE, 0..1)"
    awk -v e="$error" 'BEGIN { exit !(e < 0.03) }' || fail "$name does not show $picture"
}

# The right part of the menu holds no button and no practice lane.
region menu images/main_menu.jpg 540x300+440+470

xdotool mousemove --window "$WID" 200 70 click 1
sleep 5
# Below the creatures' hover band and Zindi, the map shows through.
region game images/background.jpg 1000x180+0+610

xdotool key Escape
sleep 5
# Above the caption.
region lose images/lose_screen.jpg 1000x600+0+0

xdotool mousemove --window "$WID" 500 300 click 1
sleep 5
region menu-again images/main_menu.jpg 540x300+440+470

kill -TERM "$PID"
status=0
wait "$PID" || status=$?
[ "$status" = 0 ] || fail "the game ended with status $status"
echo "e2e: menu, game, lose screen and menu again shown; clean exit"
