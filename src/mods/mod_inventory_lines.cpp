// Bounded line reading shared by the pack checks and the texture-id reader.
#include "mod_inventory_lines.h"

#include "pc_mods.h"

namespace pcui {
namespace {

constexpr size_t k_piece = 65536;

// The next byte of the file, or -1 at its end.
int next_byte(PackFile &in) {
    if (in.at == in.piece.size()) {
        if (in.ended || !app::os::read_in(in.file, in.offset, k_piece, &in.piece) || in.piece.empty()) {
            in.ended = true;
            in.piece.clear();
            in.at = 0;
            return -1;
        }
        in.offset += in.piece.size();
        in.at = 0;
    }
    return static_cast<unsigned char>(in.piece[in.at++]);
}

} // namespace

bool open_pack_file(const std::filesystem::path &path, PackFile &in) {
    app::os::close_in(in.file);
    in.piece.clear();
    in.at = 0;
    in.offset = 0;
    in.ended = false;
    return app::os::open_in(path, &in.file);
}

LineRead next_line(PackFile &in, std::string &line, std::size_t longest) {
    line.clear();
    bool any = false;
    for (;;) {
        int c = next_byte(in);
        if (c < 0)
            break;
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line.size() > longest ? LineRead::TooLong : LineRead::Line;
        }
        line.push_back(static_cast<char>(c));
        // One more than the bound may still be the CR of a CR LF end.
        if (line.size() > longest + 1)
            return LineRead::TooLong;
    }
    if (!any)
        return LineRead::End;
    return line.size() > longest ? LineRead::TooLong : LineRead::Line;
}

bool split_key(const std::string &line, std::string &key, std::string &value) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

} // namespace pcui
