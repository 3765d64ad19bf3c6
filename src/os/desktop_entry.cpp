// The two small text formats behind the POSIX forms of the desktop shortcut and the desktop folder: a Desktop Entry
// file ("Vantor Olvane.desktop") and the XDG user-dirs file. Plain text work, so both builds test it.
#include "app_os.h"
#include "paths.h"
#include "utf8.h"

#include <exception>
#include <string_view>

namespace app::os {
namespace {

// Both files are small; anything larger or with a longer line is not one of ours and reads as empty.
constexpr size_t k_largest_file = 65536;
constexpr size_t k_longest_line = 4096;

// Calls `line` for each line (without its LF or a CR before it) until it returns false or a line is too long (which
// clears `*fits` when given).
template <typename F> void each_line(const std::string &text, F line, bool *fits = nullptr) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (end - at > k_longest_line) {
            if (fits)
                *fits = false;
            return;
        }
        std::string_view one(text.data() + at, end - at);
        if (!one.empty() && one.back() == '\r')
            one.remove_suffix(1);
        if (!line(one))
            return;
        at = end + 1;
    }
}

// The value escapes of the Desktop Entry "string" type. Unknown escapes stay for the Exec quoting level.
std::string string_escaped(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && i == 0)
            out += "\\s"; // a reader drops the blanks that begin a value
        else
            out += c;
    }
    return out;
}

std::string string_unescaped(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        switch (n) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\', out += n; break;
        }
    }
    return out;
}

// One Exec argument, always quoted: inside quotes " ` $ \ take a backslash, and % is the field-code escape.
std::string exec_quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

// The first argument of an (already string-unescaped) Exec value; false when its quote is not closed.
bool first_exec_argument(std::string_view s, std::string *arg) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    std::string raw;
    if (i < s.size() && s[i] == '"') {
        bool closed = false;
        for (++i; i < s.size(); ++i) {
            char c = s[i];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c == '\\' && i + 1 < s.size()) {
                char n = s[i + 1];
                if (n == '"' || n == '`' || n == '$' || n == '\\') {
                    raw += n;
                    ++i;
                    continue;
                }
            }
            raw += c;
        }
        if (!closed)
            return false;
    } else {
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            raw += s[i++];
    }
    arg->clear();
    for (size_t k = 0; k < raw.size(); ++k) {
        arg->push_back(raw[k]);
        if (raw[k] == '%' && k + 1 < raw.size() && raw[k + 1] == '%')
            ++k;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string desktop_entry(const std::filesystem::path &target, std::string *error) {
    auto refuse = [&](const char *why) {
        if (error)
            *error = why;
        return std::string();
    };
    std::string program, folder;
    try {
        program = target.u8string();
        folder = target.parent_path().u8string();
    } catch (const std::exception &) { // a Windows name with a lone surrogate has no UTF-8 form
        return refuse("the program's path is not UTF-8 text, which a desktop entry must be");
    }
    if (program.empty())
        return refuse("no program to start");
    if (program.find_first_of("\n\r") != std::string::npos)
        return refuse("the program's path holds a line break, which a desktop entry cannot carry");
    if (program.find('\0') != std::string::npos || !valid_utf8(program))
        return refuse("the program's path is not UTF-8 text, which a desktop entry must be");
    if (error)
        error->clear();
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name=Vantor Olvane\n"
                       "Comment=Vantor Olvane\n";
    text += "Exec=" + string_escaped(exec_quoted(program)) + "\n";
    if (!folder.empty())
        text += "Path=" + string_escaped(folder) + "\n";
    text += "Terminal=false\n"
            "Categories=Game;\n";
    // What the reader would not read back is not written: a shortcut that starts nothing.
    bool fits = text.size() <= k_largest_file;
    each_line(
        text, [&](std::string_view) { return true; }, &fits);
    if (!fits)
        return refuse("the program's path is too long for a desktop entry");
    return text;
}

std::filesystem::path desktop_entry_program(const std::string &text) {
    if (text.size() > k_largest_file)
        return {};
    std::string found;
    bool in_group = false, have = false;
    each_line(text, [&](std::string_view line) {
        std::string_view t = trimmed(line);
        if (t.empty() || t.front() == '#')
            return true;
        if (t.front() == '[') {
            in_group = t == "[Desktop Entry]";
            return true;
        }
        if (!in_group)
            return true;
        size_t eq = t.find('=');
        if (eq == std::string_view::npos || trimmed(t.substr(0, eq)) != "Exec")
            return true;
        have = first_exec_argument(string_unescaped(trimmed(t.substr(eq + 1))), &found);
        return false; // the first Exec of the group counts
    });
    if (!have || found.empty() || !valid_utf8(found))
        return {};
    return std::filesystem::u8path(found);
}

std::filesystem::path user_dirs_desktop(const std::string &text, const std::filesystem::path &home) {
    if (text.size() > k_largest_file)
        return {};
    std::filesystem::path found;
    each_line(text, [&](std::string_view line) {
        std::string_view t = trimmed(line);
        constexpr std::string_view key = "XDG_DESKTOP_DIR";
        if (t.substr(0, key.size()) != key)
            return true;
        t = trimmed(t.substr(key.size()));
        if (t.empty() || t.front() != '=')
            return true;
        t = trimmed(t.substr(1));
        if (t.empty() || t.front() != '"')
            return true;
        t.remove_prefix(1);
        bool relative = false;
        if (t.substr(0, 5) == "$HOME") {
            relative = true;
            t.remove_prefix(5);
        } else if (t.empty() || t.front() != '/') {
            return true;
        }
        std::string value;
        for (size_t i = 0; i < t.size() && t[i] != '"'; ++i) {
            if (t[i] == '\\' && i + 1 < t.size())
                ++i;
            value += t[i];
        }
        if (relative) {
            if (home.empty())
                return true;
            size_t skip = value.find_first_not_of('/');
            found = skip == std::string::npos ? home : home / path_of(value.substr(skip));
        } else {
            found = path_of(value);
        }
        return true; // a later line overrides an earlier one
    });
    return found;
}

} // namespace app::os
