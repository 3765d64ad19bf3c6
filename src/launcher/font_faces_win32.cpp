// The launcher's faces on Windows: Segoe UI from the system's Windows folder, Impact and the semibold or bold Segoe
// UI from %WINDIR%.
#include "font_faces.h"

#include <cstdlib>

#include "app_os.h"

namespace pcui::platform {

FontFaces font_faces() {
    FontFaces faces;
    const std::string windows = app::os::windows_folder().u8string();
    if (!windows.empty())
        faces.body = windows + "/Fonts/segoeui.ttf";
    const char *windir = std::getenv("WINDIR");
    const std::string root = windir ? windir : "C:/Windows";
    faces.display = root + "/Fonts/impact.ttf";
    faces.navigation = {root + "/Fonts/seguisb.ttf", root + "/Fonts/segoeuib.ttf"};
    return faces;
}

} // namespace pcui::platform
