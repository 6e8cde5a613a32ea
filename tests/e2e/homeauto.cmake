# end-to-end tests of homeauto/: a real broker (mosquitto) on a loopback port
lumivex_add_e2e(e2e_mqtt_topics mqtt_topics.sh)
lumivex_add_e2e(e2e_mqtt_faults mqtt_faults.sh)
lumivex_add_e2e(e2e_mqtt_auth mqtt_auth.sh)
set_property(TEST e2e_mqtt_auth APPEND PROPERTY ENVIRONMENT "LUMIVEX_KEYCHAIN_STORE=$<TARGET_FILE:lumivex-keychain-store>")
lumivex_add_e2e(e2e_mqtt_tls mqtt_tls.sh)
