#!/usr/bin/env bash
# The browser build's benchmark (bench.mjs): serves build-web from 127.0.0.1
# and prints its figures as a markdown table.
#
#   bash bench/web/run.sh [BUILD_WEB_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web_dir=$(realpath "${1:-$root/build-web}")
[[ -f $web_dir/index.html ]] || { echo "no $web_dir/index.html (bash scripts/web.sh)" >&2; exit 1; }

# puppeteer-core as the browser tests have it; never a browser download.
export PUPPETEER_SKIP_DOWNLOAD=1
if [[ ! -d $root/tests/web/node_modules/puppeteer-core ]]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

log=$(mktemp)
server_pid=""
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -f "$log"
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 "$port" -d "$web_dir" >"$log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$port/index.html" && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the web server did not start:" >&2; cat "$log" >&2; exit 1; }
  sleep 0.1
done
node "$root/bench/web/bench.mjs" "http://127.0.0.1:$port/" "$web_dir"
