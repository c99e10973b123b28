# The Debian packages the game needs to build and run, those that build its
# .deb, and those its tests add.
BUILD_PACKAGES=(g++ make cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
                libsdl2-ttf-dev libcairo2-dev libpng-dev libvorbis-dev fonts-comfortaa
                fonts-paratype)
PACKAGE_PACKAGES=(dpkg-dev file)
TEST_PACKAGES=(libgtest-dev xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-extra
               desktop-file-utils appstream lintian man-db pulseaudio pulseaudio-utils)
