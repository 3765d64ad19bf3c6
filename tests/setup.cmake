# The setup runs and the app's own screens: runs of a fake payload whose engine is the stand-in, and the pages in a
# UI context without a window.
olvane_test(setup_runs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_runs_test.cpp LIBS olvane_setup)
olvane_test(setup_screens_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_screens_test.cpp LIBS olvane_screens)

# The first frame's work runs once per process: one process per case.
add_executable(setup_first_frame_test ${CMAKE_CURRENT_LIST_DIR}/setup_first_frame_test.cpp)
target_link_libraries(setup_first_frame_test PRIVATE olvane_screens olvane_test_support GTest::gtest_main)
olvane_program_resources(setup_first_frame_test)
add_dependencies(setup_first_frame_test olvane_standin)
foreach(_case ResumedRequestThatCannotStartShowsRepairWithTheReason ResumedRequestStartsWithItsTools
              AppUpdateStartsTheGameUpdateWithoutTheOffer OlderGameOffersTheUpdate
              FirstSetupWithAPlayableInstallStartsNothing NothingInstalledShowsTheWizardOrRepair
              FirstSetupStartsWhenTheToolsCheckAnswers OptimisationScreenAboveTheRunStillLetsItFinish)
  add_test(NAME setup_first_frame.${_case} COMMAND setup_first_frame_test --gtest_filter=FirstFrame.${_case})
  set_tests_properties(setup_first_frame.${_case} PROPERTIES TIMEOUT 120)
endforeach()

# The real program, started with a setup request and driven by a launcher script.
olvane_test(setup_program_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_program_test.cpp LIBS olvane_app TIMEOUT 300)
