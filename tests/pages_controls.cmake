# The Graphics and Controls pages: their window-free rules, and scripted runs of the real program.
olvane_test(pages_controls_model_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_controls_model_test.cpp LIBS olvane_launcher)
olvane_test(pages_controls_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_controls_run_test.cpp LIBS olvane_app olvane_os
            TIMEOUT 300)
olvane_test(pages_controls_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_controls_screen_test.cpp LIBS olvane_launcher)
