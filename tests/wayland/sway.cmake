# sway (wlroots) in software on a headless output; run as LUMIVEX_TEST_USER.
lumivex_add_e2e(wayland_sway_capture sway_capture.sh)
set_property(TEST wayland_sway_capture APPEND PROPERTY
    ENVIRONMENT "LUMIVEX_VIEWER=$<TARGET_FILE:lumivex-test-viewer>")
set_tests_properties(wayland_sway_capture PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS "e2e;wayland")
