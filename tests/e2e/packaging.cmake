# end-to-end tests of packaging/: installing, the menu entry, the .deb
lumivex_add_e2e(e2e_install install.sh)
lumivex_add_e2e(e2e_package_deb package_deb.sh)
set_property(TEST e2e_install e2e_package_deb APPEND PROPERTY ENVIRONMENT "LUMIVEX_BUILD_DIR=${CMAKE_BINARY_DIR}")
