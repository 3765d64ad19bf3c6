# The launcher pages: their window-free rules as units, and scripted runs of the window under a display.
olvane_test(launcher_pages_model_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_pages_model_test.cpp LIBS olvane_launcher)
olvane_test(launcher_pages_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_pages_run_test.cpp LIBS olvane_app olvane_os
            TIMEOUT 900)
olvane_test(launcher_pages_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_pages_screen_test.cpp LIBS olvane_launcher)
