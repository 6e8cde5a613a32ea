# end-to-end tests of settings/
