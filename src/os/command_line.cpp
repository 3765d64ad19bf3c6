// How one argument is written on a Windows command line. Kept apart from the Windows backend so that both builds
// test the same rule; only the ASCII backslash and double quote matter, so it works on UTF-8 as it is.
#include "app_os.h"

namespace app::os {

std::string quote_argument(const std::string &text) {
    std::string out = "\"";
    size_t held = 0; // backslashes not written yet: their count depends on what follows them
    for (char c : text) {
        if (c == '\\') {
            ++held;
            continue;
        }
        out.append(c == '"' ? held * 2 : held, '\\');
        held = 0;
        if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    out.append(held * 2, '\\'); // they stand before the closing quote
    out += '"';
    return out;
}

} // namespace app::os
