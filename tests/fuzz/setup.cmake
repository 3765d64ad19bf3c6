# The setup runs' reader of the engine's setup log and status lines.
olvane_fuzz(setup_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_log.cpp LIBS olvane_setup)
