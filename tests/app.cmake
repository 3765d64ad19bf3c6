# The app shell: the flat JSON records, its steps, and the program itself run as a player's system runs it.
olvane_test(json_values_test SOURCES json_values_test.cpp LIBS olvane_app)
olvane_test(app_shell_test SOURCES app_shell_test.cpp LIBS olvane_app olvane_mods)
olvane_test(app_start_test SOURCES app_start_test.cpp LIBS olvane_app TIMEOUT 900)
if(NOT OLVANE_WINDOWS)
  add_dependencies(app_start_test signal_probe) # the parent that ignores SIGCHLD
endif()
if(OLVANE_WINDOWS)
  # The Windows program players get, read as a file.
  olvane_test(windows_program_test SOURCES windows_program_test.cpp LIBS olvane_os)
  target_compile_definitions(windows_program_test PRIVATE OLVANE_RELEASE=$<CONFIG:Release>)
endif()
if(TARGET olvane_payload_app)
  # The placement runs only in a program that carries a payload.
  add_dependencies(app_start_test olvane_payload_app)
endif()
if(NOT OLVANE_WINDOWS)
  # FIFOs, folders, device links and links elsewhere at the paths the program reads and writes (POSIX only).
  olvane_test(outside_files_run_test SOURCES outside_files_run_test.cpp LIBS olvane_app TIMEOUT 600)
endif()
