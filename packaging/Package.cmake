# The Debian package: `cpack -G DEB` in the build folder makes kesta_VERSION_ARCH.deb of
# everything `cmake --install` puts in place (the four programs, their man pages, the bash
# completion, the desktop entry, the file type, the metainfo and the icons), under /usr.
# dpkg-shlibdeps finds the libraries the programs link; the desktop picks the new file
# type, entry and icons up through the triggers of shared-mime-info, desktop-file-utils and
# the icon theme, so the package needs no scripts of its own.
set(CPACK_PACKAGE_NAME kesta)
set(CPACK_PACKAGE_VENDOR "kesta")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "application generator for the T20 data-collection terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Designs the application of the T20 hand-held batch data-collection terminal (forms,\n\
menus, lookup files, reader and terminal settings, prompt pages), tries it on a picture\n\
of the terminal, saves it as an .ATX file and downloads it over a serial port; sends\n\
lookup files and receives the collected records. Brings kesta (the window), tablink\n\
(lookup file download), kesta-cli (the same without a window) and t20-peer (the\n\
terminal's side of every transfer, over a pseudo-terminal).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "kesta developers <kesta@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wayland sessions use Qt's Wayland platform where it is there (X11 otherwise); received
# files open in the desktop's viewer through xdg-open; the dialogs need some font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

include(CPack)
