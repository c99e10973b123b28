#!/usr/bin/env bash
# Builds the game's Debian package and installs it with apt; afterwards
# `zumbelo` starts the game from any folder, and the applications menu lists
# it. `apt remove zumbelo` takes it away again.
source "$(dirname "$0")/common.sh"
deb=$(bash scripts/build_deb.sh)
machine_apt install -y "$deb"
