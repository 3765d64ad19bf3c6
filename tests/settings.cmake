# The settings store over a small table of its own.
olvane_test(settings_store_test SOURCES settings_store_test.cpp LIBS olvane_settings olvane_os)
