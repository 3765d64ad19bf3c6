# The setup wizard, its free-space review, repair and recovery and the Steam shortcut: the review's rules as units,
# and the pages drawn in a UI context without a window, with the stand-in answering as the setup engine.
olvane_test(free_space_review_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/free_space_review_test.cpp LIBS olvane_setup)
olvane_test(wizard_page_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/wizard_page_test.cpp LIBS olvane_screens)
olvane_test(steam_shortcut_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/steam_shortcut_test.cpp LIBS olvane_screens)
olvane_test(repair_page_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/repair_page_test.cpp LIBS olvane_screens)
# The real program on a display: the wizard's three steps up to the setup run.
olvane_test(wizard_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/wizard_run_test.cpp LIBS olvane_app olvane_os TIMEOUT 300)
