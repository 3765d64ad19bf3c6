# Self-installation: the location record, the digest and the unpack; the install page's checks; and the program
# with the stand-in payload built in, run as a player's system runs it.
olvane_test(placement_test SOURCES placement_test.cpp LIBS olvane_app)
olvane_test(install_page_test SOURCES install_page_test.cpp LIBS olvane_app)
if(TARGET olvane_payload_app)
  olvane_test(placement_run_test SOURCES placement_run_test.cpp LIBS olvane_app TIMEOUT 600)
  target_compile_definitions(placement_run_test PRIVATE OLVANE_TEST_PAYLOAD_ZIP="${_drive}${OLVANE_STANDIN_PAYLOAD_ZIP}")
  add_dependencies(placement_run_test olvane_payload_app)
endif()

# The setup hand-off: a probe plays the app on both sides, the stand-in plays the old play wrapper.
add_executable(handoff_probe ${CMAKE_CURRENT_LIST_DIR}/handoff_probe.cpp)
target_link_libraries(handoff_probe PRIVATE olvane_os)
olvane_program_resources(handoff_probe)
olvane_test(handoff_test SOURCES handoff_test.cpp LIBS olvane_app)
add_dependencies(handoff_test handoff_probe)

# Removal after exit: a probe plays the app that asks to be removed once it has ended.
add_executable(removal_probe ${CMAKE_CURRENT_LIST_DIR}/removal_probe.cpp)
target_link_libraries(removal_probe PRIVATE olvane_os)
olvane_program_resources(removal_probe)
olvane_test(removal_test SOURCES removal_test.cpp LIBS olvane_app)
add_dependencies(removal_test removal_probe)

# The install page drawn without a window, in a test program that carries the stand-in payload.
olvane_test(install_page_screen_test SOURCES install_page_screen_test.cpp LIBS olvane_screens)
olvane_embed_payload(install_page_screen_test ${OLVANE_STANDIN_PAYLOAD_ZIP})

# Changes of several steps interrupted at each step by the program built with fault points.
if(TARGET olvane_fault_app)
  olvane_test(interrupt_placement_run_test SOURCES interrupt_placement_run_test.cpp LIBS olvane_app TIMEOUT 900)
  target_compile_definitions(interrupt_placement_run_test PRIVATE
    OLVANE_TEST_PAYLOAD_ZIP="${_drive}${OLVANE_STANDIN_PAYLOAD_ZIP}")
  add_dependencies(interrupt_placement_run_test olvane_fault_app olvane_payload_app)
endif()
if(TARGET olvane_fault_app)
  olvane_test(interrupt_moved_run_test SOURCES interrupt_moved_run_test.cpp LIBS olvane_app TIMEOUT 900)
  target_compile_definitions(interrupt_moved_run_test PRIVATE
    OLVANE_TEST_PAYLOAD_ZIP="${_drive}${OLVANE_STANDIN_PAYLOAD_ZIP}")
  add_dependencies(interrupt_moved_run_test olvane_fault_app)
endif()
