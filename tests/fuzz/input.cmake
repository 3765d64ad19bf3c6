# Key lists and pad source names as a player or another program may write them in settings.ini.
olvane_fuzz(input_bindings SOURCES input_bindings.cpp LIBS olvane_input)
