#!/usr/bin/env bash
# Builds the Debian package in build-deb, with Debian's own compiler and
# hardening flags, and prints the path of zumbelo_<version>_amd64.deb.
source "$(dirname "$0")/common.sh"
needs "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DZUMBELO_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build build-deb -j2 >&2
rm -f build-deb/zumbelo_*.deb
(cd build-deb && cpack -G DEB) >&2
ls "$PWD"/build-deb/zumbelo_*_amd64.deb
