# The song library and its tag reader (window-free), and the Songs, Language & access, Cheats and Help pages drawn in
# a UI context without a window.
olvane_test(songs_tags_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/songs_tags_test.cpp LIBS olvane_songs)
olvane_test(songs_library_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/songs_library_test.cpp
            LIBS olvane_songs olvane_catalog olvane_input olvane_os)
olvane_test(songs_page_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/songs_page_test.cpp LIBS olvane_launcher)
olvane_test(pages_more_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_more_screen_test.cpp LIBS olvane_launcher)
# The real program driven by a script over a playable install.
olvane_test(pages_more_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_more_run_test.cpp
            LIBS olvane_songs olvane_app olvane_os TIMEOUT 300)
