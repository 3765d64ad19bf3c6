# The operating-system layer: child processes, files, folders, links, shortcuts and the small text formats behind
# them. The probe program does what ends a process (run_in_place, replace_with) or needs a child's own view.
add_executable(os_process_probe ${CMAKE_CURRENT_LIST_DIR}/os_process_probe.cpp)
target_link_libraries(os_process_probe PRIVATE olvane_os)
olvane_program_resources(os_process_probe)
if(OLVANE_WINDOWS)
  # A windowed program like the app itself: no console behind its streams.
  set_target_properties(os_process_probe PROPERTIES WIN32_EXECUTABLE ON)
endif()


olvane_test(os_process_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_process_test.cpp LIBS olvane_os)
add_dependencies(os_process_test os_process_probe)
if(NOT OLVANE_WINDOWS)
  # Signals: a child killed by one, what a child starts with, and a parent that ignores SIGCHLD.
  add_executable(signal_probe ${CMAKE_CURRENT_LIST_DIR}/signal_probe.cpp)
  olvane_test(os_signals_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_signals_test.cpp LIBS olvane_os)
  add_dependencies(os_signals_test os_process_probe signal_probe)
endif()

olvane_test(os_files_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_files_test.cpp LIBS olvane_os)
# The record each runner of a child program holds; the stand-in plays the child.
olvane_test(child_job_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/child_job_test.cpp LIBS olvane_os)

olvane_test(os_desktop_entry_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_desktop_entry_test.cpp LIBS olvane_os)
olvane_test(os_setup_handoff_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_setup_handoff_test.cpp LIBS olvane_os)
add_dependencies(os_setup_handoff_test handoff_probe) # the fresh copy of a real hand-off
if(NOT OLVANE_WINDOWS)
  # Presses Shift on a private Xvfb server through XTest; Windows asks GetAsyncKeyState, which Wine cannot press.
  olvane_test(os_keyboard_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_keyboard_test.cpp LIBS olvane_os ${CMAKE_DL_LIBS})
endif()
