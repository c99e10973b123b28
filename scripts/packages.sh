# The Debian packages the game needs to build and run, and those its tests add.
BUILD_PACKAGES=(g++ make cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
                libsdl2-ttf-dev libcairo2-dev libpng-dev libvorbis-dev fonts-comfortaa)
TEST_PACKAGES=(libgtest-dev xvfb xauth xdotool x11-utils imagemagick)
