/*
 * Writes and reads UTF-8 one code point at a time. next_code_point is the strict reader, and
 * valid_utf8 walks a whole text with it until it refuses; utf8_fit looks only at continuation
 * bits, and append_utf8 checks nothing.
 */
#include "utf8.h"

namespace app {

void append_utf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool next_code_point(const std::string &text, size_t &i, char32_t &out) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // The lead byte and its `extra` followers must all lie in the text. With `i` at the very end,
    // 0 <= 0 holds and the read fails.
    if (extra < 0 || text.size() - i <= static_cast<size_t>(extra))
        return false;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (d & 0x3F);
    }
    static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Catches a value spelled in more bytes than it needs: C0 80 decodes to 0, below the 0x80 a
    // two-byte form starts at.
    if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += static_cast<size_t>(extra) + 1;
    out = cp;
    return true;
}

size_t utf8_fit(const std::string &text, size_t room) {
    if (text.size() <= room)
        return text.size();
    size_t n = room;
    // text[n] is the first byte dropped; while it continues a character, the cut moves back. For
    // C3 A9 C3 A9 and room 3 it steps from 3 to 2.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

bool valid_utf8(const std::string &text) {
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();)
        if (!next_code_point(text, i, cp))
            return false;
    return true;
}

} // namespace app
