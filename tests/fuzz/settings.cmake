olvane_fuzz(settings_parse SOURCES settings_parse.cpp LIBS olvane_settings olvane_os)
