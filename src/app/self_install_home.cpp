// The home folder: where the app lives, as recorded in location.json in the per-user folder, and whether this copy
// runs from it with its payload beside it (so it can replace itself).
#include "self_install.h"

#include "app.h"
#include "record_file.h"

#include "app_os.h"
#include "paths.h"

#include <fstream>
#include <system_error>

namespace app {

std::filesystem::path bundle_path() {
    std::filesystem::path folder = payload();
    std::filesystem::path me = program();
    if (folder.empty() || me.empty())
        return {};
    std::error_code ec;
    bool same = std::filesystem::equivalent(folder, me.parent_path() / "payload", ec);
    return !ec && same ? me.parent_path() : std::filesystem::path();
}

std::filesystem::path location_file() {
    std::filesystem::path base = os::user_base();
    return base.empty() ? base : base / "VantorOlvane" / "location.json";
}

std::filesystem::path default_home() {
    std::filesystem::path base = os::user_base();
    return base.empty() ? base : base / "Programs" / "VantorOlvane";
}

size_t quoted_value_at(const std::string &text, const std::string &key) {
    size_t at = text.find(key);
    if (at == std::string::npos)
        return at;
    at = text.find(':', at + key.size());
    if (at == std::string::npos)
        return at;
    at = text.find('"', at + 1);
    return at == std::string::npos ? at : at + 1;
}

std::string home_in_location(const std::string &text) {
    size_t open = quoted_value_at(text, "\"app\"");
    if (open == std::string::npos)
        return "";
    std::string value;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '"')
            return value;
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    return ""; // no closing quote: a record cut short names nothing
}

std::string location_line(const std::string &home) {
    std::string line = "{\"app\": \"";
    for (char ch : home) {
        if (ch == '\\' || ch == '"')
            line += '\\';
        line += ch;
    }
    return line + "\"}\n";
}

std::filesystem::path recorded_home() {
    std::filesystem::path file = location_file();
    std::string bytes;
    if (file.empty() || !read_record(file, &bytes))
        return {};
    std::string value = home_in_location(bytes);
    return value.empty() ? std::filesystem::path() : path_of(value);
}

std::filesystem::path home() {
    std::filesystem::path recorded = recorded_home();
    return recorded.empty() ? default_home() : recorded;
}

bool record_home(const std::filesystem::path &home) {
    std::filesystem::path file = location_file();
    if (file.empty())
        return false;
    os::make_folders(file.parent_path(), nullptr);
    std::string error;
    return os::replace_file(file, location_line(text_of(home)), ".pending", &error);
}

bool same_folder(const std::filesystem::path &a, const std::filesystem::path &b) {
    std::error_code ec;
    bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

} // namespace app
