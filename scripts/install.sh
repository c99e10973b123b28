#!/usr/bin/env bash
# Builds the game's Debian package and installs it with apt; afterwards
# `zumbelo` starts the game from any folder, and the applications menu lists
# it. `apt remove zumbelo` takes it away again.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(bash scripts/build_deb.sh)
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
