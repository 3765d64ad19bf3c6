# The app shell's readers of outside files.
olvane_fuzz(json_values SOURCES json_values.cpp LIBS olvane_app)
olvane_fuzz(installed_ini SOURCES installed_ini.cpp LIBS olvane_app)
# The command line with the setup hand-off's handles and root, the moved receipt's rewrite and the one-line records.
# The options reach the setup screens, which reach the launcher: the library cycle is gone through once more.
olvane_fuzz(command_line SOURCES command_line.cpp LIBS olvane_app)
olvane_fuzz(moved_receipt SOURCES moved_receipt.cpp LIBS olvane_app)
olvane_fuzz(first_line SOURCES first_line.cpp LIBS olvane_app)
