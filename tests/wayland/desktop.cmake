# End-to-end tests of the tray, the hot keys and the bus interface on a
# headless Wayland desktop (sway, a private session bus, the real desktop
# portal with a back end of the tests' own, a StatusNotifier watcher and host
# of their own). They run as LUMIVEX_TEST_USER when run as root, and are
# skipped (exit 77) without one.
function(lumivex_add_desktop name script)
    add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${script} ${ARGN})
    set_tests_properties(${name} PROPERTIES
        LABELS "e2e;wayland"
        TIMEOUT 240
        SKIP_RETURN_CODE 77
        ENVIRONMENT "LUMIVEX_BIN=$<TARGET_FILE:lumivex>;LUMIVEX_STRIP=$<TARGET_FILE:lumivex-strip>")
endfunction()

lumivex_add_desktop(desktop_tray desktop_tray.sh)
lumivex_add_desktop(desktop_hotkeys desktop_hotkeys.sh)
lumivex_add_desktop(desktop_hotkeys_refused desktop_hotkeys_unbound.sh refused)
lumivex_add_desktop(desktop_hotkeys_none desktop_hotkeys_unbound.sh none)
lumivex_add_desktop(desktop_control desktop_control.sh)
lumivex_add_desktop(desktop_profiles desktop_profiles.sh)
set_property(TEST desktop_profiles APPEND PROPERTY ENVIRONMENT "LUMIVEX_APPWINDOW=$<TARGET_FILE:lumivex-test-appwindow>")
