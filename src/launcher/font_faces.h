// The platform's half of the fonts: which files hold the launcher's faces on this system. font_faces_win32.cpp
// (the Windows folder's Segoe UI and Impact) and font_faces_posix.cpp (the desktop's faces through fontconfig) hold
// the two forms; the build picks one.
#pragma once

#include <string>
#include <vector>

namespace pcui::platform {

struct FontFaces {
    std::string body;                    // the running text; empty: the UI library's built-in font
    std::string display;                 // headings and PLAY, a bold condensed face; empty: none
    std::vector<std::string> navigation; // Home's destinations, tried in order: a semibold face, else a bold one
};

// The files as UTF-8 paths; each may be missing or fail to load, which the loader checks.
FontFaces font_faces();

} // namespace pcui::platform
