# The launcher window's speed: start to first frame against a bare SDL3 + Dear ImGui program, resident memory, and
# the processor time of a frame on Home and on App preferences. Run under xvfb-run.
add_executable(launcher_bare_window ${CMAKE_CURRENT_LIST_DIR}/launcher_bare_window.cpp)
target_link_libraries(launcher_bare_window PRIVATE olvane_imgui)
olvane_bench(launcher_start_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_start_bench.cpp LIBS olvane_os)
add_dependencies(launcher_start_bench launcher_bare_window VantorOlvane)
olvane_bench(launcher_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_frame_bench.cpp
             LIBS olvane_launcher olvane_catalog olvane_os)
