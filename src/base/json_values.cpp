// Flat JSON records: a forgiving reader of top-level members and the engine's path spelling.
//
// Sections: reading position | strings | skipping values | the reader | the path writer

#include "json_values.h"
#include "utf8.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace app {
namespace {

// ---- reading position -------------------------------------------------------------------------

struct Cursor {
    const std::string &text;
    size_t at = 0;
};

bool at_end(const Cursor &c) { return c.at >= c.text.size(); }

char peek(const Cursor &c) { return at_end(c) ? '\0' : c.text[c.at]; }

// The C library's isspace set, without depending on the locale.
bool blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

void skip_blanks(Cursor &c) {
    while (!at_end(c) && blank(c.text[c.at]))
        ++c.at;
}

// ---- strings ----------------------------------------------------------------------------------

int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Four characters read as hexadecimal, stopping at the first non-digit. Only plain digits count:
// a blank, a sign or "0x" must not widen the value past FFFF.
uint32_t hex4(const std::string &text, size_t from) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        int digit = hex_digit(text[from + i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

// After the "u" of an escape; false when the text ends before the fourth character.
bool unicode_escape(Cursor &c, std::string &out) {
    const std::string &t = c.text;
    if (t.size() - c.at < 4)
        return false;
    uint32_t cp = hex4(t, c.at);
    c.at += 4;
    if (cp >= 0xD800 && cp <= 0xDBFF && t.size() - c.at >= 6 && t[c.at] == '\\' && t[c.at + 1] == 'u') {
        uint32_t low = hex4(t, c.at + 2);
        c.at += 6;
        cp = 0x10000u + ((cp - 0xD800u) * 1024u) + (low - 0xDC00u);
    }
    append_utf8(out, cp);
    return true;
}

bool read_string(Cursor &c, std::string &out) {
    if (peek(c) != '"' || at_end(c))
        return false;
    ++c.at;
    out.clear();
    while (!at_end(c)) {
        char ch = c.text[c.at++];
        if (ch == '"')
            return true;
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (at_end(c))
            return false;
        char esc = c.text[c.at++];
        switch (esc) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u':
            if (!unicode_escape(c, out))
                return false;
            break;
        default: out += esc; break;
        }
    }
    return false;
}

// ---- skipping values --------------------------------------------------------------------------

bool scalar_end(char ch) {
    return ch == ',' || ch == '}' || ch == ']' || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\0';
}

// Passes over one value of any kind. A NUL byte ends the pass like the end of the text: inside an
// open bracket nothing else would move past it.
void skip_value(Cursor &c) {
    int depth = 0;
    std::string discard;
    do {
        skip_blanks(c);
        if (at_end(c) || peek(c) == '\0')
            return;
        char ch = peek(c);
        if (ch == '"') {
            if (!read_string(c, discard))
                return;
        } else if (ch == '{' || ch == '[') {
            ++depth;
            ++c.at;
        } else if (ch == '}' || ch == ']') {
            --depth;
            ++c.at;
        } else {
            while (!at_end(c) && !scalar_end(c.text[c.at]))
                ++c.at;
        }
        skip_blanks(c);
        while (depth > 0 && (peek(c) == ',' || peek(c) == ':') && !at_end(c)) {
            ++c.at;
            skip_blanks(c);
        }
    } while (depth > 0);
}

// ---- the reader -------------------------------------------------------------------------------

std::map<std::string, std::string> json_strings(const std::string &text) {
    std::map<std::string, std::string> members;
    Cursor c{text};
    skip_blanks(c);
    if (at_end(c) || peek(c) != '{')
        return members;
    ++c.at;
    std::string name, value;
    for (;;) {
        skip_blanks(c);
        if (!read_string(c, name))
            break;
        skip_blanks(c);
        if (at_end(c) || peek(c) != ':')
            break;
        ++c.at;
        skip_blanks(c);
        if (!at_end(c) && peek(c) == '"') {
            if (!read_string(c, value))
                break;
            members[name] = value;
        } else {
            size_t from = c.at;
            skip_value(c);
            size_t to = c.at;
            while (to > from && blank(text[to - 1]))
                --to;
            members[name] = text.substr(from, to - from);
        }
        skip_blanks(c);
        if (at_end(c) || peek(c) != ',')
            break;
        ++c.at;
    }
    return members;
}

} // namespace

std::map<std::string, std::string> json_values(const std::string &text) { return json_strings(text); }

// ---- the path writer --------------------------------------------------------------------------

std::string json_escaped(const std::filesystem::path &path) {
    std::u16string units;
    try {
        units = path.u16string();
    } catch (...) {
        // A name that is not valid in its own encoding: spell its bytes one by one.
        units.clear();
        for (auto ch : path.native())
            units += static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(ch)>>(ch));
    }
    std::string out;
    out.reserve(units.size() + 8);
    for (char16_t unit : units) {
        if (unit == u'\\' || unit == u'"') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit <= 0x7E) {
            out += static_cast<char>(unit);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(unit));
            out += buffer;
        }
    }
    return out;
}

} // namespace app
