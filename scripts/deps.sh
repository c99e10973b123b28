#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet.
source "$(dirname "$0")/common.sh"
needs "$@"
