// Reading the small records beside the app and the install, with a bound on their size.
#include "record_file.h"

#include "app_os.h"
#include "paths.h"

#include <cstdlib>
#include <system_error>

namespace app {

bool read_record(const std::filesystem::path &path, std::string *bytes, size_t max, bool *cut) {
    return os::read_file(path, max, bytes, cut);
}

std::string read_first_line(const std::filesystem::path &path) {
    std::string bytes;
    // A smaller bound than for whole records: a first line longer than 64 KiB comes back cut.
    if (!read_record(path, &bytes, 65536))
        return "";
    return first_line(bytes);
}

std::string first_line(const std::string &bytes) {
    size_t end = bytes.find('\n');
    std::string line = bytes.substr(0, end);
    // "abc\r\n" gives "abc", but a CR at the end of text without an LF is kept.
    if (end != std::string::npos && !line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool has_file(const std::filesystem::path &dir, const char *name) {
    std::error_code ec;
    // An empty dir is refused, since the bare name would otherwise be looked up in the working
    // folder.
    return !dir.empty() && std::filesystem::is_regular_file(dir / name, ec);
}

std::string absolute_text(const std::string &utf8) {
    if (utf8.empty())
        return utf8;
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(path_of(utf8), ec);
    // On failure the text comes back as it was given, so the result may still be relative.
    return ec ? utf8 : text_of(whole);
}

const char *env_value(const char *name) { return std::getenv(name); }

} // namespace app
