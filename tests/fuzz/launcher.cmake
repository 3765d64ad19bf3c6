# The launcher's one outside text: the scripted-run steps of OLVANE_LAUNCHER_SCRIPT.
olvane_fuzz(ui_script SOURCES ui_script.cpp LIBS olvane_ui_script)
