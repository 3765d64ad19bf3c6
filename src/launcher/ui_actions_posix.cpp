// The UI actions' Linux form, through SDL: the desktop's opener for file:// URLs and web addresses, SDL's clipboard
// and SDL's file dialog (whose answer arrives on another thread, hence the picker mutex behind archive_drop).
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pc_ui.h"
#include "ui_actions_platform.h"

namespace {

// file:// with every byte outside the unreserved set and "/" percent-encoded, so spaces, "#" and "?" stay in the path.
std::string file_url(const std::filesystem::path &path) {
    std::string text = std::filesystem::absolute(path).lexically_normal().u8string();
    std::string url = "file://";
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += hex;
        }
    }
    return url;
}

void SDLCALL dialog_done(void *, const char *const *files, int) {
    if (files && files[0])
        pcui::archive_drop(files[0]);
}

} // namespace

namespace pcui::platform {

bool shell_open(const std::string &path, bool reveal) {
    if (path.rfind("https://", 0) == 0)
        return SDL_OpenURL(path.c_str());
    std::filesystem::path target = std::filesystem::u8path(path);
    // No portable way to select a file in every file manager: show the folder that holds it.
    if (reveal)
        target = std::filesystem::absolute(target).lexically_normal().parent_path();
    return SDL_OpenURL(file_url(target).c_str());
}

bool clipboard_put(const std::string &text) { return SDL_SetClipboardText(text.c_str()); }

void choose_fighter_zip() {
    static const SDL_DialogFileFilter filters[] = {{"Fighter packs (*.zip)", "zip"}, {"All files", "*"}};
    SDL_ShowOpenFileDialog(dialog_done, nullptr, SDL_GetKeyboardFocus(), filters, 2, nullptr, false);
}

} // namespace pcui::platform
