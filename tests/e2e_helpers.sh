# shellcheck shell=bash
# Steps shared by the end-to-end scripts, sourced by them. They work on the
# script's SHOTS (a temporary folder; the game's stderr goes to
# $SHOTS/stderr), PID (the game's process), WID (its window) and WM (the
# window manager's process).

fail() {
    echo "FAIL: $*"
    cat "$SHOTS/stderr"
    kill "$PID" 2>/dev/null || true
    exit 1
}

# The game's window into WID.
find_window() {
    local wids
    wids=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zumbelo$') ||
        fail "no window titled Zumbelo ${1:-}"
    WID=${wids%%$'\n'*}
}

# start_openbox [ARGS...]: a window manager on $DISPLAY, with openbox's ARGS,
# in WM once it has announced itself on the root window; fullscreen and a
# title bar need one, as on any desktop.
start_openbox() {
    openbox "$@" >/dev/null 2>&1 &
    # shellcheck disable=SC2034 # the script stops it
    WM=$!
    local i
    # Up to 30 s: on a busy machine it can take a while to announce itself.
    for ((i = 0; i < 300; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
        kill -0 "$WM" 2>/dev/null || break
        sleep 0.1
    done
    fail "openbox did not start"
}

# on_screen WHAT SCREEN_W SCREEN_H: the game window's client area and the
# borders the window manager draws around it lie wholly on the screen.
on_screen() {
    local info x y w h left=0 right=0 top=0 bottom=0
    info=$(xwininfo -id "$WID")
    x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    w=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
    h=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
    # "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", or none
    # without a frame (as in fullscreen).
    info=$(xprop -id "$WID" _NET_FRAME_EXTENTS)
    if [[ "$info" == *=* ]]; then
        IFS=', ' read -r left right top bottom <<<"${info#*= }"
    fi
    local where="${w}x$h at $x,$y, borders $left $right $top $bottom (left right top bottom)"
    echo "$1: client area $where"
    ((x - left >= 0 && y - top >= 0 && x + w + right <= $2 && y + h + bottom <= $3)) ||
        fail "$1 the window ($where) is not wholly on the $2 x $3 screen"
}

# still_running WHAT: the game has not ended on the way (a crash, say).
still_running() {
    kill -0 "$PID" 2>/dev/null && return
    local status=0
    wait "$PID" || status=$?
    fail "$1 the game ended with status $status"
}

# quit WHAT: a quit request ends the game with status 0.
quit() {
    kill -TERM "$PID"
    local status=0
    wait "$PID" || status=$?
    [ "$status" = 0 ] || fail "$1 the game ended with status $status"
}

# last_line PATTERN WHAT: the game's own line is the last on stderr, matches
# PATTERN and is its only one; what the libraries said before it stays.
last_line() {
    [ "$(grep -c '^zumbelo: ' "$SHOTS/stderr")" = 1 ] &&
        tail -n 1 "$SHOTS/stderr" | grep -q "$1" ||
        fail "$2 it said: $(cat "$SHOTS/stderr")"
    echo "e2e: $2: $(tail -n 1 "$SHOTS/stderr")"
}

# resize W H: as a tiling window manager would.
resize() {
    xdotool windowsize --sync "$WID" "$1" "$2" || xdotool windowsize "$WID" "$1" "$2"
    sleep 1
    still_running "after resizing the window to ${1}x$2"
}

# region NAME PICTURE GEOMETRY [SHOT_GEOMETRY [SIZE]]: the screenshot's
# region (by default the same) must match the picture's region, the picture
# first scaled smoothly to SIZE (WxH) when the window shows it scaled.
region() {
    local name=$1 picture=$2 geometry=$3 shot_geometry=${4:-$3} size=${5:-}
    import -window "$WID" "$SHOTS/$name.png" || fail "$name: no screenshot of the window"
    convert "$SHOTS/$name.png" -crop "$shot_geometry" +repage "$SHOTS/$name-shot.png"
    if [ -n "$size" ]; then
        convert "$picture" -filter Triangle -resize "$size!" -crop "$geometry" +repage \
            "$SHOTS/$name-want.png"
    else
        convert "$picture" -crop "$geometry" +repage "$SHOTS/$name-want.png"
    fi
    local error
    # compare's status is 1 when the pictures differ at all; the figure decides.
    error=$({ compare -metric RMSE "$SHOTS/$name-shot.png" "$SHOTS/$name-want.png" null: 2>&1 ||
        true; } | sed -E 's/.*\((.*)\).*/\1/')
    echo "$name: region $geometry differs by $error (RMSE, 0..1)"
    awk -v e="$error" 'BEGIN { exit !(e < 0.03) }' || fail "$name does not show $picture"
}

# window_size: the game window's size as "W H".
window_size() {
    xdotool getwindowgeometry --shell "$WID" | awk -F= '/WIDTH|HEIGHT/{print $2}' | xargs
}

# changes NAME GEOMETRY: two screenshots a moment apart differ in the region.
changes() {
    import -window "$WID" -crop "$2" "$SHOTS/$1-a.png"
    sleep 0.7
    import -window "$WID" -crop "$2" "$SHOTS/$1-b.png"
    local differ
    differ=$(compare -metric AE "$SHOTS/$1-a.png" "$SHOTS/$1-b.png" null: 2>&1 || true)
    echo "$1: $differ pixels changed in $2"
    [ "${differ%% *}" != 0 ] || fail "$1: the picture is frozen"
}
