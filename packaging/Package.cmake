# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build folder makes kesta_VERSION_ARCH.deb of
# everything `cmake --install` puts in place (the four programs, their man pages, the bash
# completions, the desktop entry, the file type, the metainfo, the icons, the copyright
# file and the changelog), under /usr. dpkg-shlibdeps finds the libraries the programs
# link; the desktop picks the new file type, entry and icons up through the triggers of
# shared-mime-info, desktop-file-utils and the icon theme, so the package needs no scripts
# of its own. scripts/package-check.sh builds it and holds it to lintian.
set(KESTA_MAINTAINER "kesta developers <kesta-devel@lists.kesta.org>")

# usr/share/doc/kesta/copyright in Debian's machine-readable format, the licence text taken
# from LICENSE (MIT, which that format calls Expat).
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(KESTA_EXPAT_TEXT)
set(in_text OFF)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission")
    set(in_text ON)
  endif()
  if(in_text)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND KESTA_EXPAT_TEXT " ${line}\n")
  endif()
endforeach()
string(STRIP "${KESTA_EXPAT_TEXT}" KESTA_EXPAT_TEXT)
set(KESTA_EXPAT_TEXT " ${KESTA_EXPAT_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

# usr/share/doc/kesta/changelog.gz, as Debian keeps it for a package of its own (a native
# version, no Debian revision): one entry per release the metainfo lists, newest first as
# there, dated by it. The newest must be this version, so that a new version cannot go out
# without its release in the metainfo.
file(READ ${PROJECT_SOURCE_DIR}/resources/org.kesta.kesta.metainfo.xml metainfo)
string(REGEX MATCHALL "<release [^>]*>" releases "${metainfo}")
set(changelog)
foreach(release IN LISTS releases)
  string(REGEX MATCH "version=\"([^\"]+)\"" _ "${release}")
  set(version ${CMAKE_MATCH_1})
  string(REGEX MATCH "date=\"([0-9-]+)\"" _ "${release}")
  set(date ${CMAKE_MATCH_1})
  if(NOT changelog AND NOT version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "the newest <release> of resources/org.kesta.kesta.metainfo.xml is "
                        "'${version}', not this version ${PROJECT_VERSION}: add its release there")
  endif()
  execute_process(COMMAND date --utc --rfc-email --date=${date}
                  OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND changelog "kesta (${version}) unstable; urgency=medium\n\n"
                          "  * Release ${version}.\n\n -- ${KESTA_MAINTAINER}  ${stamp}\n\n")
endforeach()
string(STRIP "${changelog}" changelog)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog CONTENT "${changelog}\n" @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "The changelog of the package"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Why lintian's remaining notes about the package do not apply to it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kesta)

set(CPACK_PACKAGE_NAME kesta)
set(CPACK_PACKAGE_VENDOR "kesta")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "application generator for the T20 data-collection terminal")
# Debian shows the lines as they are: each under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Designs the application of the T20 hand-held batch data-collection terminal\n\
(forms, menus, lookup files, reader and terminal settings, prompt pages), tries\n\
it on a picture of the terminal, saves it as an .ATX file and downloads it over\n\
a serial port; sends lookup files and receives the collected records.\n\
Brings kesta (the window), tablink (lookup file download), kesta-cli (the same\n\
without a window) and t20-peer (the terminal's side of every transfer, over a\n\
pseudo-terminal).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips its programs, without the compiler's notes either (see
# StripPrograms.cmake, run on the staged files before they are packed).
set(CPACK_STRIP_FILES OFF)
set(CPACK_KESTA_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wayland sessions use Qt's Wayland platform where it is there (X11 otherwise); received
# files open in the desktop's viewer through xdg-open; the dialogs need some font; the file
# dialogs are the desktop portal's through Qt's portal theme.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, xdg-utils, fonts-dejavu-core, qt6-xdgdesktopportal-platformtheme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

include(CPack)
