// The game's last fatal message: last-error.txt in the data folder, read within its bound once per process (the line
// ends the game leaves after its message trimmed), and shown on Home until dismissed.
#include "last_error_file.h"

#include "app_os.h"
#include "pc_folders.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool g_loaded = false;
std::string g_text;

fs::path last_error_file() { return fs::u8path(pcui::folder_path(pcui::Folder::Data)) / "last-error.txt"; }

} // namespace

namespace pcui {

std::string last_error_text(const std::string &bytes) {
    if (bytes.size() > k_last_error_max)
        return "";
    std::string text = bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string read_last_error(const fs::path &file) {
    std::string bytes;
    // A file the game grows past the bound while it is read still counts as too large.
    if (!app::os::read_whole(file, static_cast<size_t>(k_last_error_max), &bytes))
        return "";
    return last_error_text(bytes);
}

std::string last_error(bool dismiss) {
    if (dismiss) {
        std::error_code ec;
        fs::path file = last_error_file();
        if (!fs::is_directory(file, ec))
            app::os::remove_path(file, nullptr); // a file that stays is still hidden for this process
        g_loaded = true;
        g_text.clear();
        return g_text;
    }
    if (!g_loaded) {
        g_loaded = true;
        g_text = read_last_error(last_error_file());
    }
    return g_text;
}

} // namespace pcui
