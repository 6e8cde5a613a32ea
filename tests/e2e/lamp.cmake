# end-to-end tests of the lamp's life: dark when switched off or quit, asleep,
# locked, and the controller that comes back (engine/lightengine_life.cpp,
# app/lamplife.cpp, session/)
lumivex_add_e2e(e2e_lamp_dark lamp_dark.sh)
lumivex_add_e2e(e2e_lamp_signals lamp_signals.sh)
lumivex_add_e2e(e2e_lamp_session_end lamp_session_end.sh)
set_property(TEST e2e_lamp_session_end APPEND PROPERTY ENVIRONMENT
    "LUMIVEX_SESSION_MANAGER=$<TARGET_FILE:lumivex-session-manager>")
lumivex_add_e2e(e2e_lamp_sleep lamp_sleep.sh)
lumivex_add_e2e(e2e_lamp_lock lamp_lock.sh)
lumivex_add_e2e(e2e_lamp_reconnect lamp_reconnect.sh)
