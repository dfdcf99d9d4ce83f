# What `cmake --install` puts where, under the install prefix:
#   bin/piecework                                   the game (app/CMakeLists.txt;
#                                                   games/ in the Debian package)
#   share/piecework/content/                        worlds, structures, sounds, fonts
#   share/applications/com.piecework.game.desktop   the menu entry
#   share/metainfo/com.piecework.game.metainfo.xml  what software centres show (AppStream)
#   share/icons/hicolor/<N>x<N>/apps/piecework.png  icons drawn by tools/icon_gen
#   share/man/man6/piecework.6.gz                   the manual, made from --help
#   share/doc/piecework/                            copyright and changelog
# The game finds its content from its own location, so the prefix can be
# anything (/usr for the package, a folder in $HOME for a local install).
include(GNUInstallDirs)
set(PIECEWORK_PACKAGE_MAINTAINER "Piecework developers <developers@piecework.example>"
    CACHE STRING "Maintainer of the Debian package (its control file and changelog)")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/piecework/content)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/com.piecework.game.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The software centres' entry. Its id is the desktop entry's name (and the
# phone's application id); its screenshots are the gallery's pictures
# (docs/gallery, drawn by the game itself), published under the home page,
# each "file|caption", the first the default.
set(PIECEWORK_HOMEPAGE "https://piecework.example"
    CACHE STRING "The game's home page; the AppStream screenshots are its docs/ pictures")
set(PIECEWORK_METAINFO_PICTURES
    "docs/gallery/meadow_mid.png|The meadow's first build half done, its crew carrying pieces from the truck"
    "docs/gallery/desert_mid.png|A build in the desert"
    "docs/gallery/north_mid.png|A build in the north"
    "docs/gallery/vip.png|A visitor in a top hat walks in with a bag of coins"
    "docs/gallery/map.png|The world map: each world opens after the one before"
    "docs/gallery/win.png|A build finished: its coins, or three times as many for watching an ad")
set(PIECEWORK_METAINFO_SCREENSHOTS "")
set(_screenshot_type default)
foreach(_picture IN LISTS PIECEWORK_METAINFO_PICTURES)
  string(REPLACE "|" ";" _fields "${_picture}")
  list(GET _fields 0 _file)
  list(GET _fields 1 _caption)
  string(APPEND PIECEWORK_METAINFO_SCREENSHOTS
         "    <screenshot type=\"${_screenshot_type}\">\n"
         "      <caption>${_caption}</caption>\n"
         "      <image>${PIECEWORK_HOMEPAGE}/${_file}</image>\n"
         "    </screenshot>\n")
  set(_screenshot_type extra)
endforeach()
set(PIECEWORK_METAINFO ${CMAKE_BINARY_DIR}/packaging/com.piecework.game.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/com.piecework.game.metainfo.xml.in ${PIECEWORK_METAINFO} @ONLY)
install(FILES ${PIECEWORK_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons in the desktop's sizes, drawn at build time.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/icon_gen ${CMAKE_BINARY_DIR}/tools/icon_gen)
set(PIECEWORK_ICON_SIZES 16 32 48 64 128 256 512)
set(_icons_folder ${CMAKE_BINARY_DIR}/packaging/icons)
set(_icons)
foreach(size IN LISTS PIECEWORK_ICON_SIZES)
  list(APPEND _icons ${_icons_folder}/${size}x${size}/apps/piecework.png)
endforeach()
add_custom_command(OUTPUT ${_icons}
  COMMAND icon_gen ${_icons_folder} ${PIECEWORK_ICON_SIZES}
  DEPENDS icon_gen
  COMMENT "Drawing the icons")
add_custom_target(piecework_icons ALL DEPENDS ${_icons})
install(DIRECTORY ${_icons_folder}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The manual page is the --help text, so it can never disagree with it.
find_program(HELP2MAN help2man DOC "help2man (Debian: help2man), which makes the manual page from --help")
find_program(GZIP gzip REQUIRED)
set(_man ${CMAKE_BINARY_DIR}/packaging/piecework.6)
if(HELP2MAN)
  add_custom_command(OUTPUT ${_man}.gz
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --section=6 --source=Piecework
                        "--name=a casual 3D idle builder game" --output=${_man} $<TARGET_FILE:piecework>
    COMMAND ${GZIP} -9 -n -f ${_man}
    DEPENDS piecework
    COMMENT "Writing the manual page from piecework --help")
  add_custom_target(piecework_manual ALL DEPENDS ${_man}.gz)
  install(FILES ${_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no manual page (scripts/setup installs it)")
endif()

# Debian keeps the licence and the history of every package in its doc folder.
set(_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${_changelog} @ONLY)
add_custom_command(OUTPUT ${_changelog}.gz
  COMMAND ${GZIP} -9 -n -c ${_changelog} > ${_changelog}.gz
  DEPENDS ${_changelog}
  VERBATIM)
add_custom_target(piecework_changelog ALL DEPENDS ${_changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/piecework)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME piecework)

include(${PROJECT_SOURCE_DIR}/cmake/Package.cmake)
