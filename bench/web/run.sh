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

source "$root/tests/web/serve.sh"
log=$(mktemp)
cleanup() {
  stop_serving
  rm -f "$log"
}
trap cleanup EXIT
serve_on_loopback "$web_dir" "$log"
node "$root/bench/web/bench.mjs" "http://127.0.0.1:$web_port/" "$web_dir"
