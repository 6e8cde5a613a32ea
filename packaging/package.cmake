# The Debian package, built with `cpack -G DEB` in the build folder. Its
# dependencies on shared libraries are found by dpkg-shlibdeps; the toolkit's
# platform plugins are loaded at run time, so they are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps an LED strip behind the monitor in step with the screen")
set(CPACK_PACKAGE_CONTACT "Lumivex developers <lumivex@localhost.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"keeps an LED strip behind the monitor in step with the screen
 Lumivex lives in the system tray, grabs the chosen screen many times a
 second, averages the colour of up to 14 zones along its edges and writes one
 frame per refresh to an LED controller on a serial port. It can also show a
 fixed colour or a slowly drifting one.")
include(CPack)
