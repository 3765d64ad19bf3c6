// The game's last fatal message (last-error.txt in the data folder), read once per process and shown on Home until
// dismissed.
#include <system_error>

#include "app_os.h"
#include "pc_folders.h"
#include "pc_ui_model.h"

namespace fs = std::filesystem;

namespace {

bool g_loaded = false;
std::string g_text;

fs::path last_error_file() { return fs::u8path(pcui::folder_path(pcui::Folder::Data)) / "last-error.txt"; }

} // namespace

namespace pcui {

std::string last_error(bool dismiss) {
    if (dismiss) {
        std::error_code ec;
        fs::path file = last_error_file();
        if (!fs::is_directory(file, ec)) app::os::remove_path(file, nullptr); // a file that stays is still hidden for this process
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
