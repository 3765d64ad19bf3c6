# The game's last-error.txt, read by Home.
olvane_fuzz(last_error SOURCES last_error.cpp ${CMAKE_SOURCE_DIR}/src/launcher/last_error_file.cpp LIBS olvane_os)
target_include_directories(fuzz_last_error PRIVATE ${CMAKE_SOURCE_DIR}/src/launcher)
