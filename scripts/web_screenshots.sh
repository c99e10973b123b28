#!/usr/bin/env bash
# Screenshots of the browser build's page for the README: serves build-web/
# (bash scripts/web.sh) from 127.0.0.1, shows it in headless Chromium at a
# few window sizes (tests/web/shots.mjs), and writes them, scaled down, to
# docs/screenshots/web-*.jpg.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build-web/index.html ]] || { echo "no build-web/index.html (bash scripts/web.sh)" >&2; exit 1; }
source scripts/packages.sh
bash scripts/deps.sh "${WEB_PACKAGES[@]}" imagemagick curl
export PUPPETEER_SKIP_DOWNLOAD=1
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

raw=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$raw"
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 "$port" -d build-web >"$raw/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$port/index.html" && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the web server did not start:" >&2; cat "$raw/server.log" >&2; exit 1; }
  sleep 0.1
done
node tests/web/shots.mjs "http://127.0.0.1:$port/" "$raw" >/dev/null

mkdir -p docs/screenshots
for name in web-menu web-game web-narrow web-wide web-fullscreen; do
    convert "$raw/$name.png" -resize 640x640 -strip -quality 82 "docs/screenshots/$name.jpg"
done
du -ch docs/screenshots/web-*.jpg
