# Installing the game the Debian way, and its .deb through CPack:
#   <prefix>/games/zumbelo                    launcher: cd to the data, exec the program
#   <prefix>/lib/games/zumbelo/zumbelo        the program
#   <prefix>/share/games/zumbelo/             images/, sounds/, fonts/
#   <prefix>/share/applications, metainfo, icons/hicolor, man/man6, doc/zumbelo

# The Debian package the asset tool copies the font from; its copyright file
# goes into ours, and the .deb's copyright notes the font's licence from it.
set(ZUMBELO_FONT_PACKAGE "fonts-paratype" CACHE STRING "Debian package of the game's font")

set(ZUMBELO_BINDIR "games")
set(ZUMBELO_PROGRAMDIR "lib/games/zumbelo")
set(ZUMBELO_DATADIR "share/games/zumbelo")
set(ZUMBELO_DOCDIR "share/doc/zumbelo")
# The desktop entry's and the AppStream data's name.
set(ZUMBELO_APP_ID "io.github.zumbelo.Zumbelo")

# The launcher reaches the data and the program relative to its own folder.
file(RELATIVE_PATH LAUNCHER_TO_DATA /root/${ZUMBELO_BINDIR} /root/${ZUMBELO_DATADIR})
file(RELATIVE_PATH LAUNCHER_TO_PROGRAM /root/${ZUMBELO_BINDIR} /root/${ZUMBELO_PROGRAMDIR}/zumbelo)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/zumbelo.in ${PACKAGING_OUT}/zumbelo @ONLY)
# The menu entry names the launcher by its full path: root's PATH, for one,
# leaves out /usr/games.
set(ZUMBELO_LAUNCHER ${CMAKE_INSTALL_PREFIX}/${ZUMBELO_BINDIR}/zumbelo)
include(${CMAKE_CURRENT_LIST_DIR}/desktop_exec.cmake)
desktop_exec(ZUMBELO_LAUNCHER_EXEC "${ZUMBELO_LAUNCHER}")
configure_file(packaging/${ZUMBELO_APP_ID}.desktop.in ${PACKAGING_OUT}/${ZUMBELO_APP_ID}.desktop @ONLY)
configure_file(packaging/${ZUMBELO_APP_ID}.metainfo.xml ${PACKAGING_OUT}/${ZUMBELO_APP_ID}.metainfo.xml @ONLY)

# Compressed as Debian wants them: gzip -9, no name or time stamp inside.
find_program(GZIP gzip REQUIRED)
set(PACKAGING_SOURCES zumbelo.6 changelog)
set(PACKAGING_OUTPUTS)
foreach(name IN LISTS PACKAGING_SOURCES)
  configure_file(packaging/${name} ${PACKAGING_OUT}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${PACKAGING_OUT}/${name}.gz
    COMMAND ${GZIP} -9nf --keep ${name}
    DEPENDS ${PACKAGING_OUT}/${name}
    WORKING_DIRECTORY ${PACKAGING_OUT})
  list(APPEND PACKAGING_OUTPUTS ${PACKAGING_OUT}/${name}.gz)
endforeach()
add_custom_command(
  OUTPUT ${PACKAGING_OUT}/copyright
  COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/copyright.sh ${ZUMBELO_FONT_PACKAGE} wellwaitfree.ttf
          ${PACKAGING_OUT}/copyright
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/copyright.sh /usr/share/doc/${ZUMBELO_FONT_PACKAGE}/copyright)
list(APPEND PACKAGING_OUTPUTS ${PACKAGING_OUT}/copyright)
add_custom_target(packaging_files ALL DEPENDS ${PACKAGING_OUTPUTS})

install(PROGRAMS ${PACKAGING_OUT}/zumbelo DESTINATION ${ZUMBELO_BINDIR})
install(TARGETS zumbelo RUNTIME DESTINATION ${ZUMBELO_PROGRAMDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/images ${CMAKE_BINARY_DIR}/sounds ${CMAKE_BINARY_DIR}/fonts
        DESTINATION ${ZUMBELO_DATADIR})
install(FILES ${PACKAGING_OUT}/${ZUMBELO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PACKAGING_OUT}/${ZUMBELO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
install(FILES ${PACKAGING_OUT}/zumbelo.6.gz DESTINATION share/man/man6)
install(FILES ${PACKAGING_OUT}/copyright ${PACKAGING_OUT}/changelog.gz DESTINATION ${ZUMBELO_DOCDIR})

# The .deb: zumbelo_<version>_amd64.deb, its Depends from the libraries the
# program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zumbelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zumbelo developers <zumbelo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lead the Munchbugs out of the meadow with a polka")
set(CPACK_PACKAGE_DESCRIPTION [=[
Zumbelo is a small single-player desktop game. Steer Zindi across the
meadow with the mouse while you play a polka on A, S and D in the
falling-note lane that travels with her. While the music is good, the
Munchbugs near her follow: lead them all out at the bottom of the map
before the clock runs out. All on-screen text is Russian.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
