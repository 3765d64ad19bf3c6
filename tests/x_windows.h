// Top-level windows of an X display as the tests see them: where a window is, how large, the smallest size it asks
// for, and a close asked for as a window manager asks. Linux only; Xlib stays inside x_windows.cpp.
#pragma once

#include <string>

namespace x_test {

struct WindowSeen {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0;
    int min_width = 0, min_height = 0; // 0 when the window asks for no smallest size
};

// The first mapped top-level window of `display` titled `title`.
WindowSeen window_titled(const std::string &display, const std::string &title);
// Sends that window WM_DELETE_WINDOW; false when there is no such window.
bool ask_to_close(const std::string &display, const std::string &title);

} // namespace x_test
