# Capture through the desktop portal and PipeWire, on GNOME's headless compositor.
add_executable(lumivex-viewer picture_viewer.cpp)
target_link_libraries(lumivex-viewer PRIVATE Qt6::Widgets)

lumivex_add_e2e(e2e_wayland_portal portal_capture.sh)
set_property(TEST e2e_wayland_portal APPEND PROPERTY ENVIRONMENT "LUMIVEX_VIEWER=$<TARGET_FILE:lumivex-viewer>")
set_tests_properties(e2e_wayland_portal PROPERTIES TIMEOUT 420)

# What the portal capture answers from the damage lists of a stream of the
# test's own, on a PipeWire daemon the script starts.
add_executable(tst_portal_damage tst_portal_damage.cpp)
target_link_libraries(tst_portal_damage PRIVATE lumivex_core Qt6::Test)
lumivex_add_e2e(e2e_wayland_portal_damage portal_damage.sh)
set_property(TEST e2e_wayland_portal_damage APPEND PROPERTY ENVIRONMENT
    "LUMIVEX_DAMAGE_TEST=$<TARGET_FILE:tst_portal_damage>")
set_tests_properties(e2e_wayland_portal_damage PROPERTIES LABELS "e2e;wayland")

# Two monitors in one portal session, and the restore token covering both.
add_executable(tst_portal_screens tst_portal_screens.cpp)
target_link_libraries(tst_portal_screens PRIVATE lumivex_core Qt6::Test)
lumivex_add_e2e(e2e_wayland_portal_screens portal_screens.sh)
set_property(TEST e2e_wayland_portal_screens APPEND PROPERTY ENVIRONMENT
    "LUMIVEX_SCREENS_TEST=$<TARGET_FILE:tst_portal_screens>;LUMIVEX_VIEWER=$<TARGET_FILE:lumivex-test-viewer>")
set_tests_properties(e2e_wayland_portal_screens PROPERTIES LABELS "e2e;wayland")
