# end-to-end tests of settings/
lumivex_add_e2e(e2e_settings_restart settings_restart.sh)
lumivex_add_e2e(e2e_settings_adjusted settings_adjusted.sh)
# end-to-end tests of hotkeys/ (registered here, beside the settings they read)
lumivex_add_e2e(e2e_hotkeys_lights hotkeys_lights.sh)
lumivex_add_e2e(e2e_hotkeys_mode hotkeys_mode.sh)
lumivex_add_e2e(e2e_hotkeys_second_instance hotkeys_second_instance.sh)
