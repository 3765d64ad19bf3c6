// The platform's half of the UI actions: the shell, the clipboard and the file dialog. ui_actions_win32.cpp and
// ui_actions_posix.cpp hold the two forms; the build picks one.
#pragma once

#include <string>

namespace pcui::platform {

// Opens `path` (an existing path or an "https://" address) with the shell, or with `reveal` shows the path selected
// in the file manager. True when the shell accepted it.
bool shell_open(const std::string &path, bool reveal);
// Puts UTF-8 text on the clipboard; true on success.
bool clipboard_put(const std::string &text);
// Shows the open-file dialog for a fighter ZIP; a chosen path reaches archive_drop.
void choose_fighter_zip();

} // namespace pcui::platform
