# The mod manager and save importer runners, their view and result files, and the platform calls they use. The
# process tests run the stand-in in plan mode as the helpers' interpreter.
olvane_test(runners_view_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/runners_view_test.cpp LIBS olvane_mods)
olvane_test(mod_runner_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mod_runner_test.cpp LIBS olvane_mods)
olvane_test(mod_runner_notice_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mod_runner_notice_test.cpp LIBS olvane_mods)
olvane_test(save_import_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_import_test.cpp LIBS olvane_mods)
olvane_test(os_runners_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_runners_test.cpp LIBS olvane_os)
# The real program's launcher with the stand-in as its mod manager (Linux, on a virtual display).
if(NOT OLVANE_WINDOWS)
  olvane_test(runners_app_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/runners_app_run_test.cpp LIBS olvane_app olvane_os
              TIMEOUT 300)
endif()
