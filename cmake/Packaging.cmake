# The Debian package, built by CPack from the install rules (scripts/package): wendrel_<version>_<arch>.deb.

# Who makes and who answers for Wendrel, and its licence, as the metainfo and the package state them.
set(WENDREL_DEVELOPER "Wendrel developers")
set(WENDREL_MAINTAINER "Wendrel developers <hello@wendrel.app>")
set(WENDREL_LICENSE "LicenseRef-proprietary")
set(WENDREL_LICENSE_TEXT "All rights reserved by the Wendrel developers.")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wendrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${WENDREL_DEVELOPER})
set(CPACK_PACKAGE_CONTACT ${WENDREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray program that makes the start of a meeting impossible to miss")
# Lines of at most 79 characters, as Debian's description field wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Wendrel sits in the system tray and reads your calendars. Two minutes before\n"
    "a meeting it lays an animated, click-through overlay over every screen in\n"
    "orange. At the start it turns red and stays until you join, snooze or\n"
    "decline, or ten minutes pass. It finds the meeting's Zoom, Teams, Meet, Webex\n"
    "or Slack link and can open it, notices when you have joined, logs join times\n"
    "and shows daily and weekly punctuality reports.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries the program links against come from dpkg-shlibdeps; what Qt loads at run time is named
# here: the QML modules of the views and the web engine's helper process.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, "
    "qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, "
    "libqt6webenginecore6-bin")
# The tray needs a desktop that shows tray icons; the accessibility bus tells Wendrel more about calls.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
