# shellcheck shell=bash
# Every apt call on the machine's own package setup goes through here (the
# private source-package setup of debian_sources.sh has locks of its own): as
# root, with sudo when not, never asking, and waiting for another apt or
# dpkg that holds the package lock (an unattended upgrade, a second build)
# rather than failing at once.
APT_LOCK_WAIT=${APT_LOCK_WAIT:-600}  # seconds

machine_apt() {
  local as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" "$@"
}
