// Reading the small records beside the app and the install, with a bound on their size.
#include "record_file.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace app {

bool read_record(const std::filesystem::path &path, std::string *bytes, size_t max, bool *cut) {
    bytes->clear();
    if (cut)
        *cut = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // One byte past the bound tells a record that is too long from one that fills it.
    bytes->resize(max + 1);
    in.read(&(*bytes)[0], static_cast<std::streamsize>(max + 1));
    if (in.bad())
        return false;
    size_t got = static_cast<size_t>(in.gcount());
    if (got > max) {
        got = max;
        if (cut)
            *cut = true;
    }
    bytes->resize(got);
    return true;
}

std::string read_first_line(const std::filesystem::path &path) {
    std::string bytes;
    if (!read_record(path, &bytes, 65536))
        return "";
    size_t end = bytes.find('\n');
    std::string line = bytes.substr(0, end);
    if (end != std::string::npos && !line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool has_file(const std::filesystem::path &dir, const char *name) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / name, ec);
}

std::filesystem::path path_of(const std::string &utf8) {
    try {
        return std::filesystem::u8path(utf8);
    } catch (...) {
        return std::filesystem::path();
    }
}

std::string text_of(const std::filesystem::path &path) {
    try {
        return path.u8string();
    } catch (...) {
        return std::string();
    }
}

const char *env_value(const char *name) { return std::getenv(name); }

std::string env_text(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace app
