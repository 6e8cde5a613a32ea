# end-to-end tests of engine/
add_executable(lumivex-picture engine_picture.c)
target_link_libraries(lumivex-picture PRIVATE PkgConfig::XCB)

function(lumivex_add_engine_e2e name script)
    lumivex_add_e2e(${name} ${script})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "LUMIVEX_PICTURE=$<TARGET_FILE:lumivex-picture>")
endfunction()

lumivex_add_engine_e2e(e2e_engine_screen engine_screen.sh)
lumivex_add_engine_e2e(e2e_engine_backlight engine_backlight.sh)
lumivex_add_engine_e2e(e2e_engine_moodlamp engine_moodlamp.sh)
lumivex_add_engine_e2e(e2e_leds leds.sh)
# A host name that does not resolve, asked in a network namespace without any
# interface up, so that no question leaves the machine; skipped where such a
# namespace cannot be made.
add_test(NAME e2e_leds_unresolvable
         COMMAND sh -c "unshare --net true 2>/dev/null || exit 77; exec unshare --net bash \"$0\""
                 ${CMAKE_CURRENT_SOURCE_DIR}/leds.sh)
set_tests_properties(e2e_leds_unresolvable PROPERTIES
    LABELS e2e TIMEOUT 180 SKIP_RETURN_CODE 77
    ENVIRONMENT "LUMIVEX_BIN=$<TARGET_FILE:lumivex>;LUMIVEX_STRIP=$<TARGET_FILE:lumivex-strip>;LUMIVEX_XCLOSE=$<TARGET_FILE:lumivex-xclose>;LUMIVEX_PICTURE=$<TARGET_FILE:lumivex-picture>;LUMIVEX_LEDS_CASE=unresolvable")
lumivex_add_engine_e2e(e2e_smoothing smoothing.sh)
lumivex_add_engine_e2e(e2e_blackbars blackbars.sh)
lumivex_add_engine_e2e(e2e_gamma gamma.sh)
# Several monitors under one X server (RandR monitors), one test per case.
foreach(case span lights name bars removed unplug)
    lumivex_add_engine_e2e(e2e_screens_${case} screens.sh)
    set_property(TEST e2e_screens_${case} APPEND PROPERTY ENVIRONMENT "LUMIVEX_SCREENS_CASE=${case}")
endforeach()
lumivex_add_engine_e2e(e2e_strip_setup strip_setup.sh)
lumivex_add_engine_e2e(e2e_strip_tuning strip_tuning.sh)
