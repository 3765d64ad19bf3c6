# The app shell's readers of outside files.
olvane_fuzz(json_values SOURCES json_values.cpp LIBS olvane_app)
olvane_fuzz(installed_ini SOURCES installed_ini.cpp LIBS olvane_app)
