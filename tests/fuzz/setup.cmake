# The setup runs' reader of the engine's setup log and status lines, on its own.
olvane_fuzz(setup_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_log.cpp ${CMAKE_SOURCE_DIR}/src/setup/setup_stages.cpp
            LIBS olvane_imgui)
target_include_directories(fuzz_setup_log PRIVATE ${CMAKE_SOURCE_DIR}/src/setup ${CMAKE_SOURCE_DIR}/src/os
                           ${CMAKE_SOURCE_DIR}/src/launcher)
