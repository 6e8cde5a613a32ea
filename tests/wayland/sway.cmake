# sway (wlroots) in software on a headless output; run as LUMIVEX_TEST_USER.
lumivex_add_e2e(wayland_sway_capture sway_capture.sh)
set_property(TEST wayland_sway_capture APPEND PROPERTY
    ENVIRONMENT "LUMIVEX_VIEWER=$<TARGET_FILE:lumivex-test-viewer>")
set_tests_properties(wayland_sway_capture PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS "e2e;wayland")

# The capture itself, as a test program run inside the session.
add_executable(tst_capture_wlr tst_capture_wlr.cpp pattern.h)
target_link_libraries(tst_capture_wlr PRIVATE lumivex_core Qt6::Test)
lumivex_add_e2e(wayland_sway_capture_direct sway_capture_direct.sh)
set_property(TEST wayland_sway_capture_direct APPEND PROPERTY
    ENVIRONMENT "LUMIVEX_VIEWER=$<TARGET_FILE:lumivex-test-viewer>;LUMIVEX_TST_CAPTURE_WLR=$<TARGET_FILE:tst_capture_wlr>")
set_tests_properties(wayland_sway_capture_direct PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS "e2e;wayland")

# Two outputs, a light on each (a strip and WLED), through the program.
lumivex_add_e2e(wayland_sway_screens sway_screens.sh)
set_property(TEST wayland_sway_screens APPEND PROPERTY
    ENVIRONMENT "LUMIVEX_VIEWER=$<TARGET_FILE:lumivex-test-viewer>")
set_tests_properties(wayland_sway_screens PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS "e2e;wayland")
