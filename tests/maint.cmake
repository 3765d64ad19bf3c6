# Maintenance: the app's update check, its staging and swap, uninstall and disk optimisation, each against the
# stand-in as the setup engine, with their pages drawn in a UI context without a window.
olvane_test(update_check_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_check_test.cpp LIBS olvane_screens)
olvane_test(update_swap_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_swap_test.cpp LIBS olvane_screens)
# The staged app the swap tests put in place is the program with the stand-in payload.
target_compile_definitions(update_swap_test PRIVATE OLVANE_TEST_PAYLOAD_ZIP="${_drive}${OLVANE_STANDIN_PAYLOAD_ZIP}")
if(TARGET olvane_payload_app)
  add_dependencies(update_swap_test olvane_payload_app)
endif()
olvane_test(uninstall_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_test.cpp LIBS olvane_screens)
olvane_test(disk_opt_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/disk_opt_test.cpp LIBS olvane_screens)
olvane_test(update_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_run_test.cpp LIBS olvane_app olvane_os TIMEOUT 300)
target_compile_definitions(update_run_test PRIVATE OLVANE_TEST_PAYLOAD_ZIP="${_drive}${OLVANE_STANDIN_PAYLOAD_ZIP}")
if(TARGET olvane_payload_app)
  add_dependencies(update_run_test olvane_payload_app)
endif()
olvane_test(uninstall_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_run_test.cpp LIBS olvane_app olvane_os TIMEOUT 300)

# The update's swap and the uninstall interrupted at each step by the program built with fault points.
if(TARGET olvane_fault_app)
  olvane_test(interrupt_app_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/interrupt_app_run_test.cpp LIBS olvane_app TIMEOUT 900)
  target_compile_definitions(interrupt_app_run_test PRIVATE OLVANE_TEST_PAYLOAD_ZIP="${_drive}${OLVANE_STANDIN_PAYLOAD_ZIP}")
  add_dependencies(interrupt_app_run_test olvane_fault_app olvane_payload_app)
endif()
