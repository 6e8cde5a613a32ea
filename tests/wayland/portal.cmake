# Capture through the desktop portal and PipeWire, on GNOME's headless compositor.
add_executable(lumivex-viewer picture_viewer.cpp)
target_link_libraries(lumivex-viewer PRIVATE Qt6::Widgets)

lumivex_add_e2e(e2e_wayland_portal portal_capture.sh)
set_property(TEST e2e_wayland_portal APPEND PROPERTY ENVIRONMENT "LUMIVEX_VIEWER=$<TARGET_FILE:lumivex-viewer>")
set_tests_properties(e2e_wayland_portal PROPERTIES TIMEOUT 420)
