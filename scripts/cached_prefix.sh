# shellcheck shell=bash
# A library prefix built once per key into a cache folder and reused after;
# sourced, not run.
#
#   prefix=$(cached_prefix CACHE KEY BUILD [NOTE])
#
# Prints the prefix, CACHE/KEY as a physical path, on standard output; all
# else goes to stderr. When CACHE/KEY is there it is used as it is. Else,
# holding CACHE's lock (a second caller waits, then finds it done), it runs
# the function BUILD PREFIX WORK in a subshell with errexit: PREFIX is a
# temporary folder beside the final one to install into, WORK a scratch
# folder. Only a build that succeeded is moved into place, in one rename;
# then the text files that name the temporary folder (pkg-config and CMake
# files, scripts) are made to name the final one. A failed build leaves no
# prefix; its scratch folder stays for its logs until the next build.
#
# Call it as a plain command or as above, never in a condition (if, ||, &&):
# bash ignores errexit there, even in a subshell that sets it, and a failed
# step would not end the build.
#
# A prefix made here holds .complete (NOTE, if given, is written into it).
# After a new one is in place, the older folders of CACHE holding .complete
# are removed; nothing else in CACHE is touched (apt/, emcache-*...).

cached_prefix() {
    local cache=${1:?usage: cached_prefix CACHE KEY BUILD [NOTE]} key=${2:?} build=${3:?}
    local note=${4:-}
    mkdir -p "$cache"
    cache=$(cd "$cache" && pwd -P)
    local prefix=$cache/$key
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return 0
    fi
    local tmp=$cache/.partial-$key work=$cache/.work-$key status=0 errexit='' dir
    {
        flock 9
        if ! [ -f "$prefix/.complete" ]; then
            # What a stopped or failed build left: its partial prefix and scratch,
            # and a prefix folder without the marker.
            rm -rf "$cache"/.partial-* "$cache"/.work-* "$prefix"
            mkdir -p "$tmp" "$work"
            [[ $- == *e* ]] && errexit=1
            set +e
            (set -e; "$build" "$tmp" "$work") >&2
            status=$?
            [ -n "$errexit" ] && set -e
            if [ "$status" -ne 0 ]; then
                rm -rf "$tmp"
                echo "cached_prefix: building $key failed; its scratch folder is $work" >&2
                return "$status"
            fi
            printf '%s\n' "${note:-$key}" >"$tmp/.complete"
            { grep -rlIZF -- "$tmp" "$tmp" || true; } | xargs -0r sed -i "s|$tmp|$prefix|g"
            mv -T "$tmp" "$prefix"
            rm -rf "$work"
            for dir in "$cache"/*/; do
                dir=${dir%/}
                if [ "$dir" != "$prefix" ] && [ -f "$dir/.complete" ]; then
                    echo "cached_prefix: removing the older $dir" >&2
                    rm -rf "$dir"
                fi
            done
        fi
    } 9>"$cache/.lock"
    echo "$prefix"
}
