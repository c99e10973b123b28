#!/usr/bin/env bash
# Plays the browser build end to end in headless Chromium: on a desktop
# against the desktop build's first frame (tests/web/play.mjs), on emulated
# phones and tablets by touch (touch.mjs), with a gamepad (gamepad.mjs), its
# sound against the sound rules (sound.mjs), and as a site: checked files,
# offline start, a new build (site.mjs), and the page's cut-down font against
# the whole one (web_font_check.py). Then in WebKit, the engine of every
# iPhone browser (webkit.mjs, MiniBrowser on a virtual display of its own),
# and in Firefox ESR (firefox.mjs).
#
#   bash tests/web_check.sh [BUILD_WEB_DIR] [DESKTOP_BUILD_DIR]
#
# Defaults: build-web and build beside this folder. Prints one line per
# passed check; exits non-zero if any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web_dir=$(realpath "${1:-$root/build-web}")
desktop_dir=$(realpath "${2:-$root/build}")

for file in index.html page.js touch.js page.css sw.js manifest.webmanifest zumbelo.js \
            zumbelo.wasm zumbelo.data icon.png icon-192.png icon-512.png; do
  [[ -f $web_dir/$file ]] || { echo "not ok - $web_dir/$file is missing (bash scripts/web.sh)"; exit 1; }
done
[[ -x $desktop_dir/zumbelo ]] || { echo "not ok - $desktop_dir/zumbelo is missing"; exit 1; }

source "$root/scripts/packages.sh"
bash "$root/scripts/deps.sh" "${WEB_ENGINES_PACKAGES[@]}"
source "$root/tests/web/serve.sh"
work=$(mktemp -d)
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  stop_serving
  rm -rf "$work"
}
trap cleanup EXIT

# The desktop build's first frame: it reads its images/, sounds/ and fonts/
# from the working folder and saves frames there, so it runs in a scratch
# folder that links to them, with fresh choices like a new browser's.
mkdir "$work/desktop" "$work/config"
for folder in images sounds fonts; do ln -s "$desktop_dir/$folder" "$work/desktop/$folder"; done
(cd "$work/desktop" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_VIDEO_DUMMY_SAVE_FRAMES=1 \
   XDG_CONFIG_HOME="$work/config" timeout 3 "$desktop_dir/zumbelo" >"$work/desktop.log" 2>&1) || true
reference="$work/desktop/SDL_window1-00000001.bmp"
if [[ ! -s $reference ]]; then
  echo "not ok - the desktop build saved no first frame:"; cat "$work/desktop.log"; exit 1
fi
echo "ok - the desktop build's first frame ($(basename "$reference"))"

export PUPPETEER_SKIP_DOWNLOAD=1
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >"$work/npm.log" 2>&1) ||
  { echo "not ok - npm ci in tests/web:"; cat "$work/npm.log"; exit 1; }
echo "ok - npm ci in tests/web"

serve_on_loopback "$web_dir" "$work/server.log" 2>&1 || { echo "not ok - serving $web_dir"; exit 1; }
echo "ok - build-web served on 127.0.0.1:$web_port"

status=0
# The page's font, cut down to the game's texts, draws them as the whole one.
/usr/bin/python3 "$root/tests/web_font_check.py" "$desktop_dir" 2> >(grep -v '^WARNING' >&2) || status=$?
node "$root/tests/web/play.mjs" "http://127.0.0.1:$web_port/" "$reference" || status=$?
node "$root/tests/web/touch.mjs" "http://127.0.0.1:$web_port/" || status=$?
node "$root/tests/web/gamepad.mjs" "http://127.0.0.1:$web_port/" || status=$?
node "$root/tests/web/sound.mjs" "http://127.0.0.1:$web_port/" "$root/tests/sound_rules.txt" || status=$?
# It serves a copy of its own, which it changes.
node "$root/tests/web/site.mjs" "$web_dir" || status=$?
# Each also serves the folder on a port of its own, and stops that server
# for the offline start.
node "$root/tests/web/webkit.mjs" "http://127.0.0.1:$web_port/" "$web_dir" || status=$?
node "$root/tests/web/firefox.mjs" "http://127.0.0.1:$web_port/" "$web_dir" || status=$?
exit "$status"
