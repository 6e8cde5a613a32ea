# end-to-end tests of app/
lumivex_add_e2e(e2e_startup startup.sh)
lumivex_add_e2e(e2e_tray tray.sh)
lumivex_add_e2e(e2e_control control.sh)
lumivex_add_e2e(e2e_bus_tuning bus_tuning.sh)
lumivex_add_e2e(e2e_bus_lights bus_lights.sh)
lumivex_add_e2e(e2e_tray_sni tray_sni.sh)
lumivex_add_e2e(e2e_commandline commandline.sh)
set_property(TEST e2e_commandline APPEND PROPERTY ENVIRONMENT "LUMIVEX_VERSION=${PROJECT_VERSION}")
