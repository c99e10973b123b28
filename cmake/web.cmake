# The browser build (configured with emcmake): the same game with the browser
# edge in place of the desktop's, linked against the SDL2 family built for
# the browser (scripts/web_libs.sh), its data packed for the page.
set(ZUMBELO_WEB_PREFIX "" CACHE PATH "Prefix of the SDL2 family built for the browser")
# The files the page's first frame needs (scripts/web_pieces.py): packed into
# zumbelo.data; the page fetches the rest after that frame, in pieces.
set(ZUMBELO_ASSETS_DIR "" CACHE PATH "Folder holding the first frame's images/, sounds/ and fonts/")
if(NOT EXISTS ${ZUMBELO_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "ZUMBELO_WEB_PREFIX must name the libraries scripts/web_libs.sh built")
endif()
if(NOT EXISTS ${ZUMBELO_ASSETS_DIR}/images/main_menu.jpg)
  message(FATAL_ERROR "ZUMBELO_ASSETS_DIR must hold the first frame's images/, sounds/, fonts/")
endif()

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS
  base/*.cpp notefall/*.cpp world/*.cpp ui/*.cpp shell/*.cpp web/*.cpp bench/web/*.cpp)
add_executable(zumbelo ${WEB_SOURCES})
target_include_directories(zumbelo PRIVATE ${CMAKE_SOURCE_DIR}
  ${ZUMBELO_WEB_PREFIX}/include ${ZUMBELO_WEB_PREFIX}/include/SDL2)
# Debian's stb_vorbis (libstb-dev), its code in the header, for the sounds a
# browser will not decode itself (web/sounds.cpp); a system header, so its
# own warnings are not ours.
set(STB_DIR /usr/include/stb)
if(NOT EXISTS ${STB_DIR}/stb_vorbis.h)
  message(FATAL_ERROR "${STB_DIR}/stb_vorbis.h is missing (apt-get install libstb-dev)")
endif()
target_include_directories(zumbelo SYSTEM PRIVATE ${STB_DIR})
# The drawing's SSE2 paths, as WebAssembly's 128-bit SIMD, which every
# current browser runs.
target_compile_options(zumbelo PRIVATE -msimd128 -msse2)
# Built for speed (Release), unlike the libraries, which are built for size
# (scripts/web_libs.sh): at -Oz the game's own code was 30 KB smaller
# gzipped, and its frame step half as fast again; the libraries' text
# shaping and decoding run ahead of the frames that need them.
# A missing or damaged file is reported as on the desktop, not an abort.
target_compile_options(zumbelo PRIVATE -fexceptions)
target_link_options(zumbelo PRIVATE -fexceptions)
set(lib ${ZUMBELO_WEB_PREFIX}/lib)
# No SDL_mixer: the page's sounds play through the browser's own audio
# (web/sounds.js).
target_link_libraries(zumbelo PRIVATE ${lib}/libSDL2_ttf.a ${lib}/libharfbuzz.a ${lib}/libfreetype.a
  ${lib}/libSDL2_image.a ${lib}/libSDL2.a)
target_link_options(zumbelo PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
  # FS: the page writes the pieces it fetches after the first frame.
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/sounds.js"
  # The runtime helpers SDL's JavaScript may call, listed by web_libs.sh:
  # emcc leaves them out unless asked.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ZUMBELO_WEB_PREFIX}/lib/sdl2-js-funcs.txt
  "SHELL:--preload-file ${ZUMBELO_ASSETS_DIR}@/")
# Packed at link time: a changed file packs again.
file(GLOB_RECURSE FIRST_FRAME_FILES CONFIGURE_DEPENDS ${ZUMBELO_ASSETS_DIR}/*)
set_target_properties(zumbelo PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/sounds.js;${FIRST_FRAME_FILES}")
