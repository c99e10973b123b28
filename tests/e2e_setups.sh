#!/usr/bin/env bash
# The real program on less usual desktops, each X server and sound server
# started here: an X server without shared memory (SDL then keeps the
# window's pixels in memory of its own, which Xlib frees), one that wants a
# cookie the game does not have, a laptop's 1366 x 768 screen under a window
# manager, the game started with stdout and stderr closed, and a sound server
# that dies and comes back mid-game or loses another output.
# Usage: e2e_setups.sh path/to/zumbelo  (run in the folder that holds images/)
set -euo pipefail

GAME=$(realpath "$1")
SHOTS=$(mktemp -d)
# The player's kept choices stay out of the test, and the test out of them.
export XDG_CONFIG_HOME=$SHOTS/config
PID=
cleanup() {
    # Whatever this script started and is still running: the game, the
    # servers, the recorder.
    local left
    left=$(jobs -p)
    [ -z "$left" ] || kill $left 2>/dev/null || true
    wait || true
    rm -rf "$SHOTS"
}
trap cleanup EXIT
: >"$SHOTS/stderr"

source "$(dirname "$0")/e2e_helpers.sh"

for tool in Xvfb xauth mcookie xdpyinfo xdotool xwininfo xprop openbox pulseaudio pactl parec; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages.sh lists its package)"
done
unset SDL_VIDEODRIVER WAYLAND_DISPLAY XAUTHORITY

# start_x ARGS...: an Xvfb with ARGS and a screen of SCREEN (WxH, 1280x1024
# unless set), on a display number it picks itself, into X_DISPLAY once it
# takes clients.
start_x() {
    local ready
    ready=$(mktemp -p "$SHOTS")
    Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x1024}x24" -nolisten tcp "$@" 3>"$ready" \
        2>>"$SHOTS/xvfb.log" &
    local i
    for ((i = 0; i < 200; i++)); do
        [ -s "$ready" ] && break
        sleep 0.1
    done
    [ -s "$ready" ] || fail "Xvfb $* did not start: $(cat "$SHOTS/xvfb.log")"
    X_DISPLAY=:$(head -n 1 "$ready")
}

# ends_within SECONDS WHAT: the game ends within SECONDS, with status 0.
ends_within() {
    local i status=0
    for ((i = 0; i < $1 * 10; i++)); do
        if ! kill -0 "$PID" 2>/dev/null; then
            wait "$PID" || status=$?
            [ "$status" = 0 ] || fail "$2 the game ended with status $status"
            return
        fi
        sleep 0.1
    done
    fail "$2 the game did not end within $1 s"
}

# --- No shared memory: SDL allocates the window's pixels and Xlib frees them.
start_x -extension MIT-SHM
export DISPLAY=$X_DISPLAY
extensions=$(xdpyinfo -queryExtensions)
[[ "$extensions" != *MIT-SHM* ]] || fail "the X server still offers MIT-SHM"
SDL_AUDIODRIVER=dummy "$GAME" 2>"$SHOTS/stderr" &
PID=$!
find_window "without shared memory"
sleep 1
region menu-noshm images/main_menu.jpg 540x300+440+470
# Each new size frees the old pixels and allocates new ones.
resize 1200 900
region menu-noshm-large images/main_menu.jpg 600x330+500+530 600x330+537+530 1125x900
resize 1000 800
region menu-noshm-again images/main_menu.jpg 540x300+440+470
quit "without shared memory"
echo "e2e: without shared memory: menu shown in a resized window; clean exit"

# --- An X server that wants a cookie, and none to be found: the game's
# line last, after Xlib's, status 1.
cookie=$(mcookie)
# The server takes every cookie in its file, whatever display it names.
: >"$SHOTS/server.auth"
xauth -q -f "$SHOTS/server.auth" add :0 . "$cookie"
start_x -auth "$SHOTS/server.auth"
: >"$SHOTS/client.auth"
xauth -q -f "$SHOTS/client.auth" add "$X_DISPLAY" . "$cookie"
# The server is up and lets in a client that has the cookie.
XAUTHORITY=$SHOTS/client.auth DISPLAY=$X_DISPLAY xdpyinfo >/dev/null ||
    fail "the X server on $X_DISPLAY refuses its own cookie"
mkdir "$SHOTS/home"
status=0
HOME=$SHOTS/home XAUTHORITY=$SHOTS/no.auth DISPLAY=$X_DISPLAY SDL_AUDIODRIVER=dummy \
    timeout 10 "$GAME" 2>"$SHOTS/stderr" || status=$?
[ "$status" = 1 ] || fail "without the X server's cookie the status is $status"
grep -q 'Authorization required' "$SHOTS/stderr" ||
    fail "without the X server's cookie Xlib's refusal is not on stderr"
last_line '^zumbelo: no display: ' "without the X server's cookie"

# --- A 1366 x 768 laptop screen under a window manager: the title bar must
# not push the window's bottom off the screen, at start nor back from
# fullscreen.
SCREEN=1366x768 start_x
export DISPLAY=$X_DISPLAY
start_openbox
SDL_AUDIODRIVER=dummy "$GAME" 2>"$SHOTS/stderr" &
PID=$!
find_window "on a 1366 x 768 screen"
sleep 1
on_screen "on a 1366 x 768 screen" 1366 768
# The menu's right part (no button there) drawn scaled to the smaller window.
read -r w h <<<"$(window_size)"
region menu-laptop images/main_menu.jpg \
    "$((w * 54 / 100))x$((h * 30 / 80))+$((w * 44 / 100))+$((h * 47 / 80))" "" "${w}x$h"
xdotool windowfocus --sync "$WID" key F11
sleep 1.5
[ "$(window_size)" = "1366 768" ] || fail "F11 left the window at $(window_size)"
xdotool key F11
sleep 1.5
on_screen "back from fullscreen" 1366 768
quit "on a 1366 x 768 screen"
kill "$WM"
wait "$WM" 2>/dev/null || true
echo "e2e: on a 1366 x 768 screen the window fits with its title bar, also back from fullscreen"

# The remaining cases on a plain X server.
start_x
export DISPLAY=$X_DISPLAY

# --- Started with stdout and stderr closed: no X connection may take their
# place and have the game's lines written into it. It hung now and then, so
# several rounds.
for round in 1 2 3 4 5; do
    : >"$SHOTS/stderr"
    SDL_AUDIODRIVER=nonexistent "$GAME" >&- 2>&- &
    PID=$!
    find_window "with stdout and stderr closed (round $round)"
    kill -TERM "$PID"
    ends_within 10 "with stdout and stderr closed, after a quit request (round $round)"
done
echo "e2e: with stdout and stderr closed: window shown and a quit request obeyed, 5 rounds"

# --- The sound server killed and started again mid-game: the game says so,
# opens the output anew, and its notes are heard again.
PULSE=$SHOTS/pulse
mkdir -m 700 "$PULSE" "$PULSE/home"
cat >"$PULSE/server.pa" <<EOF
load-module module-null-sink sink_name=zsink
load-module module-native-protocol-unix socket=$PULSE/native auth-anonymous=1
set-default-sink zsink
EOF
export PULSE_SERVER=unix:$PULSE/native

# start_sound: a sound server of our own on $PULSE/native, in SOUND once it
# answers.
start_sound() {
    XDG_RUNTIME_DIR=$PULSE PULSE_RUNTIME_PATH=$PULSE HOME=$PULSE/home \
        pulseaudio --system=no --daemonize=no --use-pid-file=no --exit-idle-time=-1 -n \
        -F "$PULSE/server.pa" 2>>"$SHOTS/pulseaudio.log" &
    SOUND=$!
    local i
    for ((i = 0; i < 100; i++)); do
        pactl info >/dev/null 2>&1 && return
        sleep 0.1
    done
    fail "the sound server did not start: $(cat "$SHOTS/pulseaudio.log")"
}

# said WHAT SECONDS: the game's line WHAT turns up on stderr within SECONDS.
said() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        grep -qx "zumbelo: $1" "$SHOTS/stderr" && return
        sleep 0.1
    done
    fail "the game did not say '$1' within $2 s"
}

# heard_ms FILE: for how long the sound recorded in FILE (16-bit stereo at
# 44.1 kHz) is heard: from its first to its last 10 ms above 1 % of full
# scale.
heard_ms() {
    od -An -v -td2 -w4 "$1" | awk '
        {
            l = $1 < 0 ? -$1 : $1; r = $2 < 0 ? -$2 : $2
            if (l > 328 || r > 328) { t = int(NR / 441); if (first == "") first = t; last = t }
        }
        END { print first == "" ? 0 : (last - first + 1) * 10 }'
}

# play_notes: A, S and D held a moment each, three times over; in the menu
# they play notes in the practice lane.
play_notes() {
    local key round
    for round in 1 2 3; do
        for key in a s d; do
            xdotool keydown "$key"
            sleep 0.15
            xdotool keyup "$key"
            sleep 0.15
        done
    done
}

start_sound
HOME=$PULSE/home SDL_AUDIODRIVER=pulseaudio "$GAME" 2>"$SHOTS/stderr" &
PID=$!
find_window "with a sound server"
xdotool windowfocus --sync "$WID" || true
sleep 1
region menu-sound images/main_menu.jpg 540x300+440+470
# The game plays into this server, not into a silent fallback.
for ((i = 0; i < 100; i++)); do
    [ -n "$(pactl list short sink-inputs)" ] && break
    sleep 0.1
done
[ -n "$(pactl list short sink-inputs)" ] || fail "the game plays nothing into the sound server"

# Another output added and removed while a note is held, as unplugging an
# unused headset does: not the game's output, so no line and the note is not
# cut. Held alone the note sounds about 2.2 s; cut, about 1 s.
parec -d zsink.monitor --raw --format=s16le --rate=44100 --channels=2 >"$SHOTS/held.raw" &
RECORDER=$!
sleep 0.3
xdotool keydown a
sleep 0.5
other=$(pactl load-module module-null-sink sink_name=other)
sleep 0.3
pactl unload-module "$other"
sleep 2.5
xdotool keyup a
sleep 0.3
kill "$RECORDER"
wait "$RECORDER" || true
held=$(heard_ms "$SHOTS/held.raw")
echo "sound: the held note heard for $held ms while another output came and went"
! grep -q '^zumbelo: ' "$SHOTS/stderr" ||
    fail "another output removed, the game said: $(grep '^zumbelo: ' "$SHOTS/stderr")"
((held >= 1500)) || fail "another output removed cut the held note after $held ms"
still_running "with another output added and removed"

# Disowned first, so that the shell does not report the kill.
disown "$SOUND"
kill -KILL "$SOUND"
for ((i = 0; i < 50; i++)); do
    kill -0 "$SOUND" 2>/dev/null || break
    sleep 0.1
done
said "the sound output went away; trying to open it again" 10
# Meanwhile the game plays on silently: notes and a blip of the menu.
play_notes
xdotool mousemove --window "$WID" 200 100 mousemove --window "$WID" 200 300
still_running "with the sound server gone"
start_sound
# The game tries again about once a second.
said "the sound output is back" 10
still_running "with the sound server back"

parec -d zsink.monitor --raw --format=s16le --rate=44100 --channels=2 >"$SHOTS/heard.raw" &
RECORDER=$!
sleep 0.3
play_notes
sleep 0.3
kill "$RECORDER"
wait "$RECORDER" || true
# The loudest sample, as a share of full scale.
peak=$(od -An -v -td2 -w2 "$SHOTS/heard.raw" |
    awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { printf "%.4f", m / 32768 }')
echo "sound: peak $peak of full scale after the sound server came back"
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || fail "the notes are not heard after the restart"
quit "after the sound server came back"
[ "$(grep -c '^zumbelo: ' "$SHOTS/stderr")" = 2 ] &&
    [ "$(grep '^zumbelo: ' "$SHOTS/stderr" | tail -n 1)" = "zumbelo: the sound output is back" ] ||
    fail "after the restart the game said: $(grep '^zumbelo: ' "$SHOTS/stderr")"
echo "e2e: sound server killed and started again: the game said so, reopened its output, notes heard"

# A quit while the sound server is gone ends the game cleanly.
HOME=$PULSE/home SDL_AUDIODRIVER=pulseaudio "$GAME" 2>"$SHOTS/stderr" &
PID=$!
find_window "before the sound server goes"
disown "$SOUND"
kill -KILL "$SOUND"
said "the sound output went away; trying to open it again" 10
play_notes
quit "with the sound server gone"
echo "e2e: a quit with the sound server gone ends the game cleanly"
