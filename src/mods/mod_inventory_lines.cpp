// Bounded line reading shared by the pack checks and the texture-id reader.
#include "mod_inventory_lines.h"

#include <system_error>

#include "pc_mods.h"

namespace pcui {

bool open_pack_file(const std::filesystem::path &file, std::ifstream &in) {
    std::error_code ec;
    // A folder opens as a stream on POSIX and then reads as empty; it is as unreadable as a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    in.open(file, std::ios::binary);
    return in.is_open();
}

LineRead next_line(std::istream &in, std::string &line, std::size_t longest) {
    line.clear();
    bool any = false;
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) break;
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line.size() > longest ? LineRead::TooLong : LineRead::Line;
        }
        line.push_back(static_cast<char>(c));
        // One more than the bound may still be the CR of a CR LF end.
        if (line.size() > longest + 1) return LineRead::TooLong;
    }
    if (!any) return LineRead::End;
    return line.size() > longest ? LineRead::TooLong : LineRead::Line;
}

bool split_key(const std::string &line, std::string &key, std::string &value) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

} // namespace pcui
