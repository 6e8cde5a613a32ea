# end-to-end tests of the screen capture (capture/)
lumivex_add_e2e(e2e_capture capture.sh)
set_property(TEST e2e_capture APPEND PROPERTY ENVIRONMENT "LUMIVEX_PICTURE=$<TARGET_FILE:lumivex-picture>")
