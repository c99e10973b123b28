#!/usr/bin/env bash
# The cache of library prefixes (scripts/cached_prefix.sh), with a fake build
# in a cache folder of its own: a key built once is reused; a new key builds
# and removes the older prefix, never a folder it did not make; a failed
# build leaves no prefix; only the prefix reaches standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/cached_prefix.sh"
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
cache=$(cd "$cache" && pwd -P)
failed=0
check() {  # what command...
    local what=$1
    shift
    if "$@"; then echo "ok - $what"; else echo "not ok - $what"; failed=1; fi
}
count=$cache/.count
# The fake build: says things on stdout, names its prefix in a .pc file as
# a real one does, and counts its runs.
fake_build() {
    echo "compiling..."
    echo $(($(cat "$count" 2>/dev/null || echo 0) + 1)) >"$count"
    mkdir -p "$1/lib/pkgconfig"
    echo "prefix=$1" >"$1/lib/pkgconfig/fake.pc"
    echo "scratch" >"$2/build.log"
}
# Fails half-way, as a build step does: what follows the failure must not run.
failing_build() {
    mkdir -p "$1/lib"
    echo "half" >"$1/lib/half.a"
    false
    touch "$cache/.ran-on"
}
# Ends itself the way the scripts' quietly does on a failed step.
exiting_build() {
    mkdir -p "$1/lib"
    exit 3
}

mkdir -p "$cache/sdl-other" "$cache/apt/lists"
echo keep >"$cache/sdl-other/file"
echo keep >"$cache/apt/lists/file"

out=$(cached_prefix "$cache" sdl-a fake_build "versions a")
check "the first call builds once and prints the prefix alone" \
    test "$out" = "$cache/sdl-a" -a "$(cat "$count")" = 1
check "the prefix is in place, marked, with the note" \
    test "$(cat "$cache/sdl-a/.complete")" = "versions a"
check "its files name the final prefix, not the temporary folder" \
    grep -qx "prefix=$cache/sdl-a" "$cache/sdl-a/lib/pkgconfig/fake.pc"
check "no temporary or scratch folder is left" \
    test -z "$(find "$cache" -maxdepth 1 -name '.partial-*' -o -maxdepth 1 -name '.work-*')"

out=$(cached_prefix "$cache" sdl-a fake_build "versions a")
check "a second call with the same key does not build" \
    test "$out" = "$cache/sdl-a" -a "$(cat "$count")" = 1

out=$(cached_prefix "$cache" sdl-b fake_build "versions b")
check "a new key builds" test "$out" = "$cache/sdl-b" -a "$(cat "$count")" = 2
check "and removes the older prefix" test ! -e "$cache/sdl-a"
check "but not a folder it did not make beside it" \
    test -f "$cache/sdl-other/file" -a -f "$cache/apt/lists/file"

for build in failing_build exiting_build; do
    # Not in a condition, where bash would ignore errexit.
    set +e
    out=$(cached_prefix "$cache" sdl-c "$build" 2>/dev/null)
    status=$?
    set -e
    check "$build: the call fails and prints nothing" test "$status" -ne 0 -a -z "$out"
    check "$build: no prefix, whole or half, is left" \
        test ! -e "$cache/sdl-c" -a -z "$(find "$cache" -maxdepth 1 -name '.partial-*')"
    check "$build: the prefix before it stays" test -f "$cache/sdl-b/.complete"
done
check "a failed step ends the build" test ! -e "$cache/.ran-on"

exit "$failed"
