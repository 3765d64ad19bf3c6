// Reads last-error.txt within its bound and trims the line ends the game leaves after its message.
#include "last_error_file.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace pcui {

std::string last_error_text(const std::string &bytes) {
    if (bytes.size() > k_last_error_max) return "";
    std::string text = bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string read_last_error(const fs::path &file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || ec) return "";
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > k_last_error_max) return "";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    // Read one byte past the bound: a file the game grows meanwhile still counts as too large.
    std::string bytes(static_cast<size_t>(k_last_error_max) + 1, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return "";
    bytes.resize(static_cast<size_t>(in.gcount()));
    return last_error_text(bytes);
}

} // namespace pcui
