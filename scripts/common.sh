# shellcheck shell=bash
# The start every entry script shares, sourced first:
#   source "$(dirname "$0")/common.sh"
# Strict mode, the repository's top as the working folder, the package lists
# (packages.sh) and the machine's apt (apt.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
source scripts/apt.sh

# needs PACKAGE...: installs those of the Debian packages named that are not
# installed yet. Says what it installs on stderr, so that a script whose
# standard output is its result can call it.
needs() {
    local pkg missing=()
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    machine_apt update -qq >&2
    machine_apt install -y -qq --no-install-recommends "${missing[@]}" >&2
}
