#!/usr/bin/env bash
# The project's apt calls wait for another apt or dpkg that holds the package
# lock instead of failing at once: a process holds dpkg's frontend lock for a
# few seconds while scripts/apt.sh installs a package that is already there
# (which changes nothing, but takes the lock all the same). Needs root, as
# the scripts' installs do; skipped otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: apt's lock can only be taken as root"
  exit 0
fi
source "$root/scripts/apt.sh"
held_for=4
python3 - "$held_for" <<'PY' &
import fcntl, os, sys, time
fd = os.open('/var/lib/dpkg/lock-frontend', os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
print('held', flush=True)
time.sleep(float(sys.argv[1]))
PY
holder=$!
trap 'kill "$holder" 2>/dev/null || true' EXIT
# Until the lock is surely taken.
for _ in $(seq 50); do
  python3 -c 'import fcntl, os, sys
fd = os.open("/var/lib/dpkg/lock-frontend", os.O_RDWR)
try:
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
except OSError:
    sys.exit(0)
sys.exit(1)' && break
  sleep 0.1
done
start=$(date +%s)
if ! machine_apt install -y -qq --no-install-recommends bash >/tmp/apt_lock_check.$$ 2>&1; then
  echo "not ok - apt did not wait for the lock:"
  cat /tmp/apt_lock_check.$$
  rm -f /tmp/apt_lock_check.$$
  exit 1
fi
rm -f /tmp/apt_lock_check.$$
echo "ok - apt waited $(($(date +%s) - start)) s for the package lock, then went on"
