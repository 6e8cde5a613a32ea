# end-to-end tests of device/
lumivex_add_e2e(e2e_device_strip device_strip.sh)
lumivex_add_e2e(e2e_device_first_start device_first_start.sh)
set_property(TEST e2e_device_first_start APPEND PROPERTY ENVIRONMENT "LUMIVEX_PICTURE=$<TARGET_FILE:lumivex-picture>")
set_tests_properties(e2e_device_first_start PROPERTIES SKIP_RETURN_CODE 77)
lumivex_add_e2e(e2e_device_strip_user device_strip_user.sh)
set_tests_properties(e2e_device_strip_user PROPERTIES SKIP_RETURN_CODE 77)
lumivex_add_e2e(e2e_device_strip_leds device_strip_leds.sh)
