# end-to-end tests of device/
