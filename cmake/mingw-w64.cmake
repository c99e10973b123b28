# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers, against
# the SDL2 family that scripts/windows_libs.sh builds:
#   prefix=$(bash scripts/windows_libs.sh)
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     -DZUMBELO_WINDOWS_PREFIX="$prefix"
# Then find_package(SDL2 / SDL2_image / SDL2_mixer / SDL2_ttf) and
# pkg_check_modules(... sdl2 SDL2_image SDL2_mixer SDL2_ttf) find those
# libraries and nothing of the build machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compilers with the POSIX thread model: GCC 12's other one, win32, has no
# std::thread or std::mutex.
set(ZUMBELO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZUMBELO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUMBELO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUMBELO_MINGW}-windres)

# The prefix comes as a cache variable on the first configure; try_compile's
# projects get it again through the environment of their parent.
if(ZUMBELO_WINDOWS_PREFIX)
  set(ENV{ZUMBELO_WINDOWS_PREFIX} "${ZUMBELO_WINDOWS_PREFIX}")
else()
  set(ZUMBELO_WINDOWS_PREFIX "$ENV{ZUMBELO_WINDOWS_PREFIX}")
endif()
if(NOT ZUMBELO_WINDOWS_PREFIX)
  message(FATAL_ERROR "ZUMBELO_WINDOWS_PREFIX must name the prefix scripts/windows_libs.sh printed")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${ZUMBELO_MINGW} ${ZUMBELO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the prefix's .pc files (their paths are absolute).
set(ENV{PKG_CONFIG_LIBDIR} "${ZUMBELO_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The compiler's runtime (libgcc, libstdc++, the POSIX threads GCC's runtime
# calls) goes into each program and DLL, so none of its DLLs has to be
# shipped. -static makes the linker take lib<name>.a for every -l<name>, the
# runtime's among them, and skip import libraries (lib<name>.dll.a) there:
# link the SDL2 family through CMake's targets (find_package, or
# pkg_check_modules with IMPORTED_TARGET), which name their files by path.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
