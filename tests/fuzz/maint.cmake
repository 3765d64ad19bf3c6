# Maintenance's readers of the setup engine's files: the update check's answer, the disk optimisation's result and
# the app staging's status line.
olvane_fuzz(update_keys SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_keys.cpp LIBS olvane_setup)
olvane_fuzz(disk_opt_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/disk_opt_answer.cpp LIBS olvane_setup)
olvane_fuzz(status_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/status_line.cpp LIBS olvane_setup)
