# The Songs page's scan and tag reading over generated song folders, side by side with TagLib reading the same files
# when it is installed (Debian's libtag1-dev; without it the comparison is skipped).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(OLVANE_TAGLIB QUIET IMPORTED_TARGET taglib)
endif()
if(OLVANE_TAGLIB_FOUND)
  olvane_bench(song_scan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/song_scan_bench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/song_scan_taglib.cpp LIBS olvane_songs olvane_os PkgConfig::OLVANE_TAGLIB)
else()
  message(STATUS "TagLib not found: the song scan bench runs without its peer")
  olvane_bench(song_scan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/song_scan_bench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/song_scan_no_peer.cpp LIBS olvane_songs olvane_os)
endif()
target_include_directories(song_scan_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(song_scan_bench PRIVATE
                           OLVANE_OGG_FIXTURE="${CMAKE_SOURCE_DIR}/tests/fixtures/songs/tagged.ogg")
