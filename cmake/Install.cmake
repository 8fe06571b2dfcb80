# Install rules and the Debian packages. `cmake --install` puts both programs, their assets, the
# desktop entry, icons, AppStream metadata, man pages, docs and the server's service unit and
# settings into the prefix layout; `cpack` (./run package) makes floeguard and floeguard-server
# from the same rules, one component each. Each package carries its own copy of the assets, so
# the server needs nothing of the game's package.

set(FG_PACKAGE_MAINTAINER "Floeguard developers <floeguard@example.org>")
set(FG_PACKAGE_RELEASE 1)
set(FG_PACKAGE_VERSION ${PROJECT_VERSION}-${FG_PACKAGE_RELEASE})
set(FG_APP_ID org.floeguard.floeguard)
set(FG_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(FG_STAGED ${CMAKE_BINARY_DIR}/packaging)
# For the /usr prefix, Debian's layout: the game in /usr/games, the unit in /lib/systemd/system
# (bookworm's systemd looks there) and the settings in /etc; any other prefix keeps everything
# below itself, the game in bin/. Either can be given.
set(FG_INSTALL_GAMEDIR "" CACHE STRING "Where the game goes (empty: by the prefix)")
set(FG_SYSTEMD_UNIT_DIR "" CACHE STRING "Where the service unit goes (empty: by the prefix)")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(FG_GAME_DIR games)
  set(FG_UNIT_DIR /lib/systemd/system)
  set(FG_CONFIG_DIR /etc)
else()
  set(FG_GAME_DIR ${CMAKE_INSTALL_BINDIR})
  set(FG_UNIT_DIR lib/systemd/system)
  set(FG_CONFIG_DIR ${CMAKE_INSTALL_SYSCONFDIR})
endif()
if(FG_INSTALL_GAMEDIR)
  set(FG_GAME_DIR ${FG_INSTALL_GAMEDIR})
endif()
if(FG_SYSTEMD_UNIT_DIR)
  set(FG_UNIT_DIR ${FG_SYSTEMD_UNIT_DIR})
endif()

find_program(FG_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(FG_GZIP gzip REQUIRED)

# Made at build time: the icon at the usual sizes, and the man pages and changelog compressed
# without timestamps, so the packages come out the same from the same sources.
set(FG_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(FG_MADE)
foreach(size IN LISTS FG_ICON_SIZES)
  set(png ${FG_STAGED}/icons/${size}/${FG_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${FG_STAGED}/icons/${size}
                     COMMAND ${FG_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                             ${FG_PACKAGING}/floeguard.svg
                     DEPENDS ${FG_PACKAGING}/floeguard.svg VERBATIM)
  list(APPEND FG_MADE ${png})
endforeach()
configure_file(${FG_PACKAGING}/floeguard.6 ${FG_STAGED}/man/floeguard.6 @ONLY)
configure_file(${FG_PACKAGING}/floeguard-server.1 ${FG_STAGED}/man/floeguard-server.1 @ONLY)
configure_file(${FG_PACKAGING}/changelog.in ${FG_STAGED}/changelog @ONLY)
configure_file(${FG_PACKAGING}/${FG_APP_ID}.metainfo.xml ${FG_STAGED}/${FG_APP_ID}.metainfo.xml
               @ONLY)
foreach(file man/floeguard.6 man/floeguard-server.1 changelog)
  add_custom_command(OUTPUT ${FG_STAGED}/${file}.gz
                     COMMAND ${FG_GZIP} -9nkf ${FG_STAGED}/${file}
                     DEPENDS ${FG_STAGED}/${file} VERBATIM)
  list(APPEND FG_MADE ${FG_STAGED}/${file}.gz)
endforeach()
add_custom_target(fg_install_files ALL DEPENDS ${FG_MADE})

set(FG_DOC_GAME ${CMAKE_INSTALL_DATAROOTDIR}/doc/floeguard)
set(FG_DOC_SERVER ${CMAKE_INSTALL_DATAROOTDIR}/doc/floeguard-server)

# The game.
install(TARGETS floeguard RUNTIME DESTINATION ${FG_GAME_DIR} COMPONENT game)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/floeguard/assets COMPONENT game
        FILES_MATCHING PATTERN "*.svg" PATTERN "*.json")
install(FILES ${FG_PACKAGING}/${FG_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${FG_STAGED}/${FG_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)
install(FILES ${FG_PACKAGING}/floeguard.svg RENAME ${FG_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
foreach(size IN LISTS FG_ICON_SIZES)
  install(FILES ${FG_STAGED}/icons/${size}/${FG_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${FG_STAGED}/man/floeguard.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)
install(FILES README.md docs/architecture.md docs/replays.md docs/settings.md docs/trace.md
              docs/skeleton-format.md ${FG_PACKAGING}/copyright
        DESTINATION ${FG_DOC_GAME} COMPONENT game)
install(FILES ${FG_STAGED}/changelog.gz RENAME changelog.Debian.gz DESTINATION ${FG_DOC_GAME}
        COMPONENT game)

# The server.
install(TARGETS floeguard-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/floeguard-server/assets
        COMPONENT server FILES_MATCHING PATTERN "*.svg" PATTERN "*.json")
install(FILES ${FG_PACKAGING}/floeguard-server.service
              ${FG_PACKAGING}/floeguard-server-verify@.service DESTINATION ${FG_UNIT_DIR}
        COMPONENT server)
install(FILES ${FG_PACKAGING}/floeguard-server.conf ${FG_PACKAGING}/floeguard-server-verify.conf
        DESTINATION ${FG_CONFIG_DIR}/floeguard-server COMPONENT server)
install(FILES ${FG_STAGED}/man/floeguard-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT server)
install(FILES README.md docs/backend.md ${FG_PACKAGING}/copyright DESTINATION ${FG_DOC_SERVER}
        COMPONENT server)
install(FILES ${FG_STAGED}/changelog.gz RENAME changelog.Debian.gz DESTINATION ${FG_DOC_SERVER}
        COMPONENT server)

# The packages.
foreach(script postinst prerm postrm)
  configure_file(${FG_PACKAGING}/server-${script} ${FG_STAGED}/server/${script} COPYONLY)
endforeach()
configure_file(${FG_PACKAGING}/server-conffiles ${FG_STAGED}/server/conffiles COPYONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME floeguard)
set(CPACK_PACKAGE_VENDOR "The Floeguard developers")
set(CPACK_PACKAGE_CONTACT ${FG_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FG_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME floeguard)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The interface's fonts come from Debian; everything else from the shared libraries.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-quicksand)
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "wave-defence game: defend the fort against winter beasts
The hero stands on a fort and throws snowballs wherever the pointer is held,
while waves of boars, wolves, bears, frogs, birds and imposters come in.
Between waves a perk card summons defenders, levels them up, or strengthens
hero and fort. Scores can go to an online leaderboard (floeguard-server).")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME floeguard-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${FG_STAGED}/server/postinst ${FG_STAGED}/server/prerm ${FG_STAGED}/server/postrm
    ${FG_STAGED}/server/conffiles)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "online leaderboard and analytics server for Floeguard
Serves the game's online API over HTTP on SQLite or PostgreSQL, and plays
each posted run's replay again with the game's own headless core before its
score ranks. Runs as a systemd service with its own user; its settings are in
/etc/floeguard-server.")

include(CPack)
