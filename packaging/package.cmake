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
# A Wayland session gets a native Wayland client only with the toolkit's
# Wayland platform; without it the program runs through XWayland.
# The MQTT password is kept in the desktop's secret store through libsecret,
# which QtKeychain loads at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libsecret-1-0")
# The long description only: CPack puts the summary above it and indents each
# line by one blank (a blank line becomes " .").
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Lumivex lives in the system tray and keeps a strip of LEDs behind or around
the monitor in step with the picture: many times a second it captures the
chosen screen, averages the colour of up to 14 zones placed along its edges,
corrects each colour and sends one frame to an LED controller on a serial
port, such as a USB serial adapter.

Besides following the screen it can show one fixed colour (Backlight) or a
colour that drifts slowly on its own (Mood lamp). Two global hot keys and an
interface on the session bus switch the lights and the mode; over MQTT it
appears in Home Assistant by itself as a light, and any MQTT client can
drive it. It runs on X11
and Wayland desktops that have a system tray.")
include(CPack)
