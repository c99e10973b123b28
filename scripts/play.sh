#!/usr/bin/env bash
# Installs what the game needs, builds it in release mode and starts it from
# its run folder (the build folder, which holds images/, sounds/ and fonts/).
source "$(dirname "$0")/common.sh"
needs "${BUILD_PACKAGES[@]}"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZUMBELO_TESTS=OFF
cmake --build build-release -j"$(nproc)" --target zumbelo assets
cd build-release
exec ./zumbelo
