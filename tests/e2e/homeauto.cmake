# end-to-end tests of homeauto/: a real broker (mosquitto) on a loopback port
lumivex_add_e2e(e2e_mqtt_topics mqtt_topics.sh)
lumivex_add_e2e(e2e_mqtt_faults mqtt_faults.sh)
