#!/usr/bin/env bash
# Installs what the tests need, builds with warnings as errors and runs every
# test headless through ctest; then the soak and the fault tests again in a
# build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# and the start-up failure tests with ThreadSanitizer, where any report fails
# the run; checks the staged install and the Debian package; builds the game
# for the browser and plays it in headless Chromium; builds the Windows zip
# and plays it under Wine.
#
# The libraries for the browser and for Windows (scripts/web_libs.sh,
# scripts/windows_libs.sh) are built meanwhile in the background when their
# cache does not hold them yet, their output in build-libs/. They run at the
# same priority as the rest: from an empty cache they are the longest chain,
# and a lower one starves them on a busy machine. Each stage prints its seconds ("stage NAME: N s"), and the
# run ends with all of them.
source "$(dirname "$0")/common.sh"

run_start=$(date +%s)
stages=()
# stage NAME COMMAND...: runs the command and says how long it took.
stage() {
    local name=$1 start
    shift
    start=$(date +%s)
    "$@"
    stages+=("stage $name: $(($(date +%s) - start)) s")
    echo "${stages[-1]}"
}

# Every package of every stage at once, before anything runs beside it.
stage packages needs "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
    "${WEB_PACKAGES[@]}" "${WEB_ENGINES_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" unzip

# The two library builds, one after the other, in a process group of their
# own that is ended with the run. Each leaves its time in build-libs/.
rm -rf build-libs
mkdir -p build-libs
setsid bash -c '
    for libs in web windows; do
        start=$(date +%s)
        bash scripts/${libs}_libs.sh >build-libs/$libs.prefix 2>build-libs/$libs.log || exit
        echo $(($(date +%s) - start)) >build-libs/$libs.seconds
    done' </dev/null &
libs_pid=$!
# shellcheck disable=SC2317 # called by the trap
end_libs() { kill -- -"$libs_pid" 2>/dev/null || true; }
trap end_libs EXIT
# wait_for_libs web|windows: until that prefix is built; a failed build
# fails the run with its log.
wait_for_libs() {
    while ! [ -f "build-libs/$1.seconds" ]; do
        if ! kill -0 "$libs_pid" 2>/dev/null; then
            [ -f "build-libs/$1.seconds" ] && break
            echo "the $1 libraries' build failed; its log, build-libs/$1.log, ends:" >&2
            tail -n 80 "build-libs/$1.log" >&2
            exit 1
        fi
        sleep 5
    done
    stages+=("stage $1 libraries (in the background): $(cat "build-libs/$1.seconds") s")
    echo "${stages[-1]}"
}

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
native_build() {
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON
    cmake --build build-test -j"$(nproc)"
}
stage "native build" native_build
stage ctest ctest --test-dir build-test --output-on-failure

# The sanitizer builds compile only the soak and fault tests' executable.
sanitize() {
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON \
        -DZUMBELO_SANITIZE=ON
    cmake --build build-sanitize -j"$(nproc)" --target zumbelo_fault_tests
    # Run in the build folder, where the assets are. The second run draws a
    # new seed and prints it, so that a failure can be replayed.
    (cd build-sanitize &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ./tests/zumbelo_fault_tests --gtest_filter='Soak*:Fault*')
    (cd build-sanitize &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ZUMBELO_SOAK_SEED=random ./tests/zumbelo_fault_tests --gtest_filter='Soak*')
}
stage "ASan+UBSan soak and fault tests" sanitize

# The start-up failure tests under ThreadSanitizer: the thread that decodes
# pictures ahead must be stopped and joined before the media layer goes.
tsan() {
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON \
        -DZUMBELO_SANITIZE_THREAD=ON
    cmake --build build-tsan -j"$(nproc)" --target zumbelo_fault_tests
    (cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ./tests/zumbelo_fault_tests \
        --gtest_filter='Fault.StartUpFilesEndTheStartUp:Fault.ProgramEndsWithOneLineAndStatusOne')
}
stage "TSan start-up failure tests" tsan

# The installed game: a staged install of build-test, then the .deb that
# scripts/install.sh installs, built in build-deb.
install_checks() {
    local deb
    deb=$(bash scripts/build_deb.sh)
    bash tests/install_check.sh build-test "$deb" build-deb
}
stage "install and package" install_checks

# The browser build, played in Debian's Chromium from a server on 127.0.0.1,
# and the Windows build, played under Wine on a virtual display against the
# Linux build's first frame; both from build-test's assets.
export ZUMBELO_ASSETS_BUILD=build-test
wait_for_libs web
stage "browser build" bash scripts/web.sh
stage "browser checks" bash tests/web_check.sh build-web build-test
wait_for_libs windows
stage "Windows build" bash scripts/windows.sh
stage "Windows checks" bash tests/windows_check.sh build-windows/zumbelo-windows.zip build-test

printf '%s\n' "${stages[@]}"
echo "stage total: $(($(date +%s) - run_start)) s"
