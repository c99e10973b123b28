#!/usr/bin/env bash
# Screenshots of the browser build's page for the README: serves build-web/
# (bash scripts/web.sh) from 127.0.0.1, shows it in headless Chromium at a
# few window sizes and on emulated phones and tablets (tests/web/shots.mjs;
# the game it plays seeded, so the pictures change only when the game does),
# and writes them, scaled down, to docs/screenshots/web-*.jpg.
source "$(dirname "$0")/common.sh"
[[ -f build-web/index.html ]] || { echo "no build-web/index.html (bash scripts/web.sh)" >&2; exit 1; }
needs "${WEB_PACKAGES[@]}" imagemagick curl
export PUPPETEER_SKIP_DOWNLOAD=1
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

source tests/web/serve.sh
raw=$(mktemp -d)
cleanup() {
  stop_serving
  rm -rf "$raw"
}
trap cleanup EXIT
serve_on_loopback build-web "$raw/server.log"
node tests/web/shots.mjs "http://127.0.0.1:$web_port/" "$raw" >/dev/null

mkdir -p docs/screenshots
for name in web-menu web-game web-narrow web-wide web-fullscreen web-phone web-phone-portrait \
            web-tablet web-tablet-landscape; do
    convert "$raw/$name.png" -resize 640x640 -strip -quality 82 "docs/screenshots/$name.jpg"
done
du -ch docs/screenshots/web-*.jpg
