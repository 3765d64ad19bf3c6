# Key names, bindings and pad maps; the input configuration from settings and environment; the idle host.
olvane_test(input_map_test SOURCES input_map_test.cpp LIBS olvane_input)
olvane_test(input_config_test SOURCES input_config_test.cpp LIBS olvane_input olvane_catalog olvane_settings olvane_os)
