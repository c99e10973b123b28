# shellcheck shell=bash
# Debian's source packages for the scripts that build libraries from them
# (web_libs.sh, windows_libs.sh); sourced, not run. The sources come through
# an apt configuration of our own: deb-src lines for the Debian archives this
# machine installs from, with lists and downloads kept in a folder of the
# caller's cache. The machine's own apt setup is left as it is.
#
#   source scripts/debian_sources.sh
#   debian_versions version libsdl2-dev libsdl2-ttf-dev   # version[libsdl2]=2.26.5+dfsg-1...
#   debian_sources_init "$cache/apt"
#   debian_sources_fetch $(debian_sources_missing version)
#   dpkg-source -x "$(debian_source_dsc libsdl2 2.26.5+dfsg-1)" "$build/libsdl2"

source "$(dirname "${BASH_SOURCE[0]}")/apt.sh"

# "source-package version" behind a -dev package: the installed one, else the
# one apt would install.
debian_source_of() {
    local s
    s=$(dpkg-query -W -f='${db:Status-Status} ${source:Package} ${source:Version}' "$1" \
        2>/dev/null || true)
    if [[ $s == installed\ * ]]; then
        echo "${s#installed }"
        return
    fi
    apt-cache show --no-all-versions "$1" 2>/dev/null | awk '
        /^Package:/ { p = $2 } /^Version:/ { v = $2 }
        /^Source:/ { p = $2; if ($3 ~ /^\(/) sv = substr($3, 2, length($3) - 2) }
        END { if (v) print p, (sv ? sv : v) }'
}

# Fills the associative array named first with the source package and its
# version behind each -dev package named after it.
debian_versions() {
    local -n found_=$1
    shift
    local dev src ver
    for dev in "$@"; do
        if [ -z "$(debian_source_of "$dev")" ]; then
            machine_apt update -qq
            break
        fi
    done
    for dev in "$@"; do
        src='' ver=''
        read -r src ver < <(debian_source_of "$dev") || true
        if [ -z "$ver" ]; then
            echo "$(basename "$0" .sh): no version of $dev known to apt" >&2
            return 1
        fi
        # shellcheck disable=SC2034 # the caller's array
        found_["$src"]=$ver
    done
}

# Points the private apt configuration at the folder given and writes its
# deb-src lines. The caller holds a lock on that folder: apt's lists in it
# are not to be updated twice at a time.
debian_sources_init() {
    debian_apt_dir=$1
    mkdir -p "$debian_apt_dir/lists/partial" "$debian_apt_dir/archives/partial" \
             "$debian_apt_dir/sources"
    debian_apt_opts=(-o Dir::Etc::sourcelist="$debian_apt_dir/sources.list"
                     -o Dir::Etc::sourceparts=-
                     -o Dir::State::Lists="$debian_apt_dir/lists"
                     -o Dir::Cache::archives="$debian_apt_dir/archives"
                     -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
                     -o APT::Sandbox::User="$(id -un)")
    # shellcheck disable=SC2016 # apt's own $(FIELD) placeholders
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
            'Identifier: Packages' 'Origin: Debian' | sort -u |
        sed 's|^|deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] |' \
            >"$debian_apt_dir/sources.list.new"
    if [ ! -s "$debian_apt_dir/sources.list.new" ]; then
        echo "$(basename "$0" .sh): no Debian archive in apt's sources" >&2
        return 1
    fi
    mv "$debian_apt_dir/sources.list.new" "$debian_apt_dir/sources.list"
}

# The .dsc of a source package at a version (epoch or not), fetched or not.
debian_source_dsc() {
    echo "$debian_apt_dir/sources/${1}_${2#*:}.dsc"
}

# The source packages of the associative array named (source -> version) not
# fetched yet, one source=version a line.
debian_sources_missing() {
    local -n wanted_=$1
    local src
    for src in "${!wanted_[@]}"; do
        [ -f "$(debian_source_dsc "$src" "${wanted_[$src]}")" ] || echo "$src=${wanted_[$src]}"
    done
}

# Downloads the source packages given as source=version into the folder's
# sources/. apt checks every file against the archive's signed index.
debian_sources_fetch() {
    apt-get "${debian_apt_opts[@]}" update &&
        (cd "$debian_apt_dir/sources" && apt-get "${debian_apt_opts[@]}" source --download-only "$@")
}

# quietly NAME COMMAND...: runs COMMAND with its output appended to
# $build/NAME.log, which is shown only when the command fails; then exits.
# The caller sets build and defines log.
quietly() {
    local log_file=$build/$1.log
    shift
    if ! "$@" >>"$log_file" 2>&1; then
        tail -n 60 "$log_file"
        log "failed: $*"
        log "the whole log is $log_file"
        exit 1
    fi
}

# Fetches the sources of the versions in the associative array named first
# that are not here yet, and unpacks each into $build/<source package>,
# filling the array named second with those folders.
debian_sources_unpack() {
    local -n versions_=$1 folders_=$2
    local wanted src
    mapfile -t wanted < <(debian_sources_missing "$1")
    if [ ${#wanted[@]} -gt 0 ]; then
        log "fetching the sources of ${wanted[*]}"
        quietly apt debian_sources_fetch "${wanted[@]}"
    fi
    # dpkg-source applies Debian's patches, security fixes among them. It
    # warns that it cannot check the uploaders' signatures; apt has already
    # checked every file against the archive's signed index.
    for src in "${!versions_[@]}"; do
        folders_[$src]=$build/$src
        quietly unpack dpkg-source -x "$(debian_source_dsc "$src" "${versions_[$src]}")" \
            "${folders_[$src]}"
    done
}
