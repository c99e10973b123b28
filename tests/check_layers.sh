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
  [web]="base notefall world ui shell players web"
  [windows]="base notefall world ui shell desktop windows"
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

# The desktop's files that the Windows build compiles too (cmake/windows.cmake)
# and the desktop headers windows/ includes are SDL and C++ alone: no POSIX
# header.
shared=(desktop/loop.cpp desktop/mixer_sounds.cpp desktop/program.cpp desktop/window_place.cpp
        desktop/desktop.hpp desktop/settings_file.hpp)
posix='#include <(unistd|fcntl|dirent|pwd|signal|poll|termios|sys/)'
if grep -HE "$posix" "${shared[@]}"; then
  echo "the desktop's files shared with Windows include POSIX headers"
  bad=1
fi
while IFS= read -r line; do
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
  if [[ $included == desktop/* ]] && ! grep -qxF "$included" < <(printf '%s\n' "${shared[@]}"); then
    echo "${line%%:*} includes $included: windows may take only the desktop's shared files"
    bad=1
  fi
done < <(grep -H '#include "' windows/*.cpp windows/*.hpp || true)
exit "$bad"
