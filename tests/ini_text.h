// Values read back from a settings file's text, the way a player would find them in it.
#pragma once

#include <cstddef>
#include <string>

namespace ini_test {

// The value of `key` in `[section]`; "<none>" when the section lacks it.
inline std::string ini_value(const std::string &text, const std::string &section, const std::string &key) {
    std::string current;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[')
            current = line;
        else if (current == "[" + section + "]" && line.rfind(key + " = ", 0) == 0)
            return line.substr(key.size() + 3);
    }
    return "<none>";
}

// The value of the first `key` line in any section; "<none>" when there is none.
inline std::string key_value(const std::string &text, const std::string &key) {
    std::size_t at = text.find("\n" + key + " = ");
    if (at == std::string::npos)
        return "<none>";
    std::size_t start = at + key.size() + 4;
    std::string value = text.substr(start, text.find('\n', start) - start);
    if (!value.empty() && value.back() == '\r')
        value.pop_back();
    return value;
}

} // namespace ini_test
