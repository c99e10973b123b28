#!/usr/bin/env bash
# The house's floors only look down: each room may include only headers of
# the rooms below it (and its own). Prints every include that looks up or
# sideways and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."

# Room, then the rooms it may include.
declare -A may=(
  [base]="base"
  [notefall]="base notefall"
  [world]="base notefall world"
  [ui]="base notefall ui"
  [shell]="base notefall world ui shell"
  [desktop]="base notefall world ui shell desktop"
  # What the desktop asks of the system, one room per system.
  [posix]="base notefall world ui shell desktop posix"
  [windows]="base notefall world ui shell desktop windows"
  [web]="base notefall world ui shell players web"
  # Beside the game: the scripted players that the tests, the screenshots
  # and the page's drivers share, the screenshots' driver and the benchmark.
  [players]="base notefall world ui shell players"
  [screenshots]="base notefall world ui shell desktop players screenshots"
  [bench]="base notefall world ui shell desktop players bench"
  [tests]="base notefall world ui shell desktop players tests"
  [tools]="tools"
)

bad=0
for room in "${!may[@]}"; do
  [ -d "$room" ] || { echo "no room $room"; bad=1; continue; }
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    target=${included%%/*}
    # Includes without a folder are the room's own neighbours or system headers.
    [ "$target" = "$included" ] && continue
    [ -n "${may[$target]+x}" ] || continue
    if ! grep -qw -- "$target" <<<"${may[$room]}"; then
      echo "$file includes $included: $room may not look at $target"
      bad=1
    fi
  done < <(find "$room" \( -name '*.cpp' -o -name '*.hpp' \) -exec grep -H '#include "' {} + || true)
done

# Each build takes desktop/ whole, on Linux and on Windows alike: no header of
# either system there, only in its own room (posix/, windows/).
posix='#include <(unistd|fcntl|dirent|pwd|grp|signal|poll|termios|dlfcn|pthread|sys/)'
windows='#include <(windows|winbase|winuser|winnt|winsock2?|ws2tcpip|shlobj|shellapi|io|direct|process)\.h>'
for system in POSIX Windows; do
  regex=$posix
  [[ $system == Windows ]] && regex=$windows
  if find desktop \( -name '*.cpp' -o -name '*.hpp' \) -exec grep -HiE "$regex" {} + ; then
    echo "desktop/ includes $system headers: they belong in posix/ or windows/"
    bad=1
  fi
done
exit "$bad"
