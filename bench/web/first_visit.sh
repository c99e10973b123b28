#!/usr/bin/env bash
# A phone player's first visit over Fast 4G and Slow 4G (first_visit.mjs):
# serves build-web with gzip from 127.0.0.1 and prints the first frame's
# time and the bytes before it, median of three fresh visits per network.
#
#   bash bench/web/first_visit.sh [BUILD_WEB_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web_dir=$(realpath "${1:-$root/build-web}")
[[ -f $web_dir/index.html ]] || { echo "no $web_dir/index.html (bash scripts/web.sh)" >&2; exit 1; }

# puppeteer-core as the browser tests have it; never a browser download.
export PUPPETEER_SKIP_DOWNLOAD=1
if [[ ! -d $root/tests/web/node_modules/puppeteer-core ]]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
node "$root/bench/web/first_visit.mjs" "$web_dir" "${2:-3}"
