# The Debian packages the game needs to build and run, those that build its
# .deb, those its tests add, and those bench/key_to_sound.py runs with.
BUILD_PACKAGES=(g++ make cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
                libsdl2-ttf-dev libcairo2-dev libpng-dev libvorbis-dev fonts-comfortaa
                fonts-paratype)
PACKAGE_PACKAGES=(dpkg-dev file)
TEST_PACKAGES=(libgtest-dev xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-extra
               desktop-file-utils appstream lintian man-db libglib2.0-bin pulseaudio
               pulseaudio-utils openbox)
# The browser build and its tests: Emscripten, the page's zip, Debian's
# Chromium (driven from the machine's Node.js), stb_vorbis for browsers that
# decode no Ogg Vorbis themselves, fontTools to cut the page's font down.
WEB_PACKAGES=(emscripten dpkg-dev zip chromium libstb-dev python3-fonttools)
# The page's checks in the other engines: WebKit (MiniBrowser driven by
# WebKitWebDriver, on a virtual display) and Firefox ESR.
# Firefox starts no audio without an output device: its checks give it a
# PulseAudio server of their own.
WEB_ENGINES_PACKAGES=(webkit2gtk-driver firefox-esr xvfb pulseaudio)
# The Windows build and its tests: the MinGW-w64 cross compiler (its POSIX
# thread model, for std::thread; windres comes with it), ImageMagick for the
# .exe's icon, Wine to run the result, the zip; the libraries' check encodes
# an Ogg and renders a Cyrillic font.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev cmake make pkg-config xz-utils zip wine
                  imagemagick vorbis-tools fonts-dejavu-core)
BENCH_PACKAGES=(python3 pulseaudio pulseaudio-utils xvfb libx11-6 libxtst6 curl)
