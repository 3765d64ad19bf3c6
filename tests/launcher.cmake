# The launcher window: the scripted-run language and the pad capture without a window, the theme and widgets in a
# bare UI context, and scripted runs of the real program under Xvfb (and of the Windows program under Wine).
olvane_test(ui_script_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_script_test.cpp LIBS olvane_ui_script)

# The context alone: the shared UI library without the window and its pages.
olvane_test(launcher_window_context_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_window_context_test.cpp
            LIBS olvane_ui)

# Scripted runs of the real program on a virtual display (Linux; the Windows program's smoke run is below).
if(NOT OLVANE_WINDOWS)
  # The window's place on a private display is read through Xlib.
  find_package(X11 REQUIRED)
  olvane_test(launcher_window_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_window_run_test.cpp
              ${CMAKE_CURRENT_LIST_DIR}/x_windows.cpp LIBS olvane_app olvane_os olvane_sdl3 X11::X11 TIMEOUT 600)
endif()
if(OLVANE_WINDOWS AND TARGET VantorOlvane)
  add_test(NAME launcher_window_wine_smoke
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/launcher_window_wine_smoke.sh ${CMAKE_SOURCE_DIR}/scripts/wine-run
                   ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:VantorOlvane> ${CMAKE_BINARY_DIR}/launcher_window_smoke)
  set_tests_properties(launcher_window_wine_smoke PROPERTIES TIMEOUT 300)
endif()
