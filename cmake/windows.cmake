# The Windows build (cross-built with cmake/mingw-w64.cmake): the same game,
# the desktop edge (desktop/) whole, and what it asks of the system in
# Windows' calls (windows/) where the Linux build has posix/, linked against
# the SDL2 family built for Windows (scripts/windows_libs.sh).
# The asset tool runs natively; its icons make the .exe's icon.
set(ZUMBELO_ASSETS_DIR "" CACHE PATH "Folder holding the asset tool's images/, sounds/, fonts/ and icons/")
if(NOT EXISTS ${ZUMBELO_ASSETS_DIR}/icons/hicolor/256x256/apps/zumbelo.png)
  message(FATAL_ERROR "ZUMBELO_ASSETS_DIR must hold the asset tool's images/, sounds/, fonts/, icons/")
endif()

enable_language(RC)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf)

file(GLOB WINDOWS_SOURCES CONFIGURE_DEPENDS
  base/*.cpp notefall/*.cpp world/*.cpp ui/*.cpp shell/*.cpp desktop/*.cpp windows/*.cpp)

# Windows wants several sizes in one .ico; Explorer picks the one it shows.
set(icon_pngs "")
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_pngs ${ZUMBELO_ASSETS_DIR}/icons/hicolor/${size}x${size}/apps/zumbelo.png)
endforeach()
set(ZUMBELO_ICO ${CMAKE_BINARY_DIR}/zumbelo.ico)
add_custom_command(OUTPUT ${ZUMBELO_ICO}
  COMMAND convert ${icon_pngs} ${ZUMBELO_ICO}
  DEPENDS ${icon_pngs}
  COMMENT "Making the .exe's icon")
configure_file(windows/zumbelo.rc ${CMAKE_BINARY_DIR}/zumbelo.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/zumbelo.rc PROPERTIES OBJECT_DEPENDS ${ZUMBELO_ICO})

add_executable(zumbelo WIN32 ${WINDOWS_SOURCES} ${CMAKE_BINARY_DIR}/zumbelo.rc)
target_include_directories(zumbelo PRIVATE ${CMAKE_SOURCE_DIR})
# Windows' own names for what the edge calls (no min/max macros, the wide API).
target_compile_definitions(zumbelo PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
target_link_libraries(zumbelo PRIVATE PkgConfig::SDL2)
