#!/usr/bin/env bash
# Key down -> first sample of the note, in one interleaved run of
# bench/key_to_sound.py: the desktop build, the page(s) in Debian's Chromium
# and the browser's own floor (bench/web/floor: a plain oscillator started
# from the key event, with the default context and with latencyHint 0).
#
#   bash bench/web/key_to_sound.sh [BUILD_WEB_DIR] [DESKTOP_BINARY] \
#        [LABEL=DIR[?QUERY] ...] [-- OPTIONS]
#
# BUILD_WEB_DIR ("-" for none) is measured as "page"; each LABEL=DIR adds a
# page served from DIR, its address given ?QUERY if any, e.g.
#   "page, interactive=build-web?latency=interactive"
# OPTIONS go to key_to_sound.py (--presses N, --per-round N, --keep).
# Installs nothing; what it needs:
#   source scripts/packages.sh && bash scripts/deps.sh "${BENCH_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

positional=() options=()
while (($#)); do
  if [[ $1 == -- ]]; then
    shift
    options=("$@")
    break
  fi
  positional+=("$1")
  shift
done
web_arg=${positional[0]:-$root/build-web}
game=${positional[1]:-$root/build-release/zumbelo}
[[ -x $game ]] || { echo "no game at $game (cmake --build build-release)" >&2; exit 1; }

pages=()  # LABEL and DIR[?QUERY], in turn
[[ $web_arg != - ]] && pages+=("page" "$web_arg")
for extra in "${positional[@]:2}"; do
  [[ $extra == *=* ]] || { echo "give an extra page as LABEL=DIR[?QUERY]: $extra" >&2; exit 1; }
  pages+=("${extra%%=*}" "${extra#*=}")
done
pages+=("floor" "$root/bench/web/floor" "floor, latencyHint 0" "$root/bench/web/floor?latency=0")

source "$root/tests/web/serve.sh"
logs=$(mktemp -d)
declare -A port_of=()
servers=()
cleanup() {
  local pid
  for pid in "${servers[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$logs"
}
trap cleanup EXIT

# One server on 127.0.0.1 per folder, however many of the pages it holds.
page_args=()
for ((i = 0; i < ${#pages[@]}; i += 2)); do
  label=${pages[i]} spec=${pages[i + 1]}
  dir=${spec%%\?*} query=
  [[ $spec == *\?* ]] && query="?${spec#*\?}"
  dir=$(realpath "$dir")
  [[ -f $dir/index.html ]] || { echo "no $dir/index.html" >&2; exit 1; }
  if [[ -z ${port_of[$dir]:-} ]]; then
    serve_on_loopback "$dir" "$logs/server${#servers[@]}.log"
    servers+=("$web_server_pid")
    port_of[$dir]=$web_port
  fi
  page_args+=(--page "$label=http://127.0.0.1:${port_of[$dir]}/$query")
done

python3 "$root/bench/key_to_sound.py" "$game" --buffers default "${page_args[@]}" "${options[@]}"
