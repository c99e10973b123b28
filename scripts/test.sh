#!/usr/bin/env bash
# Installs what the tests need, builds with warnings as errors and runs every
# test headless through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure
