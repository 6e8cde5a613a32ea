# end-to-end tests of device/
lumivex_add_e2e(e2e_device_strip device_strip.sh)
