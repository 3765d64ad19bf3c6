// Reads last-error.txt within its bound and trims the line ends the game leaves after its message.
#include "last_error_file.h"

#include "app_os.h"

namespace fs = std::filesystem;

namespace pcui {

std::string last_error_text(const std::string &bytes) {
    if (bytes.size() > k_last_error_max) return "";
    std::string text = bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string read_last_error(const fs::path &file) {
    std::string bytes;
    bool cut = false;
    // A file the game grows past the bound while it is read still counts as too large.
    if (!app::os::read_file(file, static_cast<size_t>(k_last_error_max), &bytes, &cut) || cut) return "";
    return last_error_text(bytes);
}

} // namespace pcui
