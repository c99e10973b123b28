#!/usr/bin/env bash
# Installs what the tests need, builds with warnings as errors and runs every
# test headless through ctest; builds the game for the browser and plays it
# in headless Chromium; builds the Windows zip and plays it under Wine; checks the staged install and the Debian package; then the soak and the fault tests again in a build with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, and the
# start-up failure tests with ThreadSanitizer, where any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure

# The browser build, played in Debian's Chromium from a server on 127.0.0.1.
bash scripts/web.sh
bash tests/web_check.sh build-web build-test

# The Windows build, played under Wine on a virtual display against the
# Linux build's first frame.
bash scripts/windows.sh
bash tests/windows_check.sh build-windows/zumbelo-windows.zip build-test

# The installed game: a staged install of build-test, then the .deb that
# scripts/install.sh installs, built in build-deb.
deb=$(bash scripts/build_deb.sh)
bash tests/install_check.sh build-test "$deb" build-deb

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON \
  -DZUMBELO_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)" --target zumbelo_tests
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Run in the build folder, where the assets are. The second run draws a new
# seed and prints it, so that a failure can be replayed.
(cd build-sanitize && ./tests/zumbelo_tests --gtest_filter='Soak*:Fault*')
(cd build-sanitize && ZUMBELO_SOAK_SEED=random ./tests/zumbelo_tests --gtest_filter='Soak*')

# The start-up failure tests under ThreadSanitizer: the thread that decodes
# pictures ahead must be stopped and joined before the media layer goes.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON \
  -DZUMBELO_SANITIZE_THREAD=ON
cmake --build build-tsan -j"$(nproc)" --target zumbelo_tests assets
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ./tests/zumbelo_tests \
  --gtest_filter='Fault.StartUpFilesEndTheStartUp:Fault.ProgramEndsWithOneLineAndStatusOne')
