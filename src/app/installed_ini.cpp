// installed.ini: the old play wrapper's copy of the receipt's three paths.
#include "installed_ini.h"
#include "utf8.h"

#include <cstdint>

namespace app {
namespace {

// A path that cannot be converted becomes empty text, so its key is still written, with nothing
// after the equals sign.
std::u16string units_of(const std::filesystem::path &path) {
    try {
        return path.u16string();
    } catch (...) {
        return std::u16string();
    }
}

// Low byte first, whatever the machine's own byte order: "A" becomes 41 00.
void put_unit(std::string &out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

void put_units(std::string &out, const std::u16string &text) {
    for (char16_t unit : text)
        put_unit(out, unit);
}

// For ASCII literals only, as each char is widened to one unit without decoding UTF-8.
void put_ascii(std::string &out, const char *text) {
    for (; *text; ++text)
        put_unit(out, static_cast<char16_t>(*text));
}

// One line of UTF-16 units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_of(const std::u16string &line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        uint32_t unit = line[i];
        // A high and low surrogate form one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra ++i consumes the low half so it is not read again.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF) {
            uint32_t low = line[++i];
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

} // namespace

std::string installed_ini_text(const std::filesystem::path &source, const std::filesystem::path &data,
                               const std::filesystem::path &executable) {
    std::string out;
    // Comes out as the bytes FF FE, without which read_installed_ini returns no keys.
    put_unit(out, 0xFEFF);
    put_ascii(out, "[install]\r\nsource=");
    put_units(out, units_of(source));
    put_ascii(out, "\r\ndata=");
    put_units(out, units_of(data));
    put_ascii(out, "\r\nexecutable=");
    put_units(out, units_of(executable));
    put_ascii(out, "\r\n");
    return out;
}

std::map<std::string, std::string> read_installed_ini(const std::string &bytes) {
    std::map<std::string, std::string> keys;
    // Past the bound the read stops, and the line it stopped in counts as unread.
    bool cut = bytes.size() > k_installed_ini_max;
    size_t size = cut ? k_installed_ini_max : bytes.size();
    // Rounds down to whole units, so an odd last byte is ignored and bytes[at + 1] stays in range.
    size &= ~static_cast<size_t>(1);
    if (size < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFE)
        return keys;
    std::string section;
    std::u16string line;
    // Runs one step past the last unit, where a made-up line feed closes a final line that has
    // none. When the text was cut, that line is dropped instead.
    for (size_t at = 2; at <= size; at += 2) {
        bool end = at == size;
        if (end && cut)
            break;
        char16_t unit = end ? u'\n'
                            : static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
        if (unit != u'\n') {
            // An overlong line ends the read, but keys from earlier lines are kept. The carriage
            // return counts towards the length.
            if (line.size() >= k_installed_ini_line_max)
                break;
            line += unit;
            continue;
        }
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        std::string text = utf8_of(line);
        line.clear();
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
            section = text.substr(1, text.size() - 2);
        } else if (section == "install") {
            // Only the first equals sign splits, so a path may contain more of them: data=D:\a=b
            // gives D:\a=b. Spaces are kept, and a repeated key takes its last value.
            size_t equals = text.find('=');
            if (equals != std::string::npos)
                keys[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    return keys;
}

} // namespace app
