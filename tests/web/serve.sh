# shellcheck shell=bash
# Serves a folder over HTTP from a free port on 127.0.0.1, for the browser
# test, the browser benchmark and the page's screenshots. Source it, then
#   serve_on_loopback DIR LOG
# sets web_port and web_server_pid once the server answers (the caller
# stops it); on failure it says why on stderr and returns 1.
serve_on_loopback() {
  local dir=$1 log=$2
  web_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server --bind 127.0.0.1 "$web_port" -d "$dir" >"$log" 2>&1 &
  web_server_pid=$!
  for _ in $(seq 100); do
    curl -sf -o /dev/null "http://127.0.0.1:$web_port/index.html" && return 0
    if ! kill -0 "$web_server_pid" 2>/dev/null; then
      echo "the web server did not start:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "the web server did not answer within 10 s" >&2
  return 1
}

# Stops the server serve_on_loopback started, if any.
stop_serving() {
  if [[ -n ${web_server_pid:-} ]]; then
    kill "$web_server_pid" 2>/dev/null || true
    wait "$web_server_pid" 2>/dev/null || true
  fi
}
