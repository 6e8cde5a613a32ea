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
