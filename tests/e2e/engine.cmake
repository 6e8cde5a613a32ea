# end-to-end tests of engine/
