# Key names, bindings and pad maps; the input configuration from settings and environment; the input host on SDL's
# virtual joysticks and the input start.
olvane_test(input_map_test SOURCES input_map_test.cpp LIBS olvane_input)
olvane_test(input_config_test SOURCES input_config_test.cpp LIBS olvane_input olvane_catalog olvane_settings olvane_os)
olvane_test(input_host_test SOURCES input_host_test.cpp LIBS olvane_input olvane_catalog olvane_settings olvane_os
            olvane_sdl3)
