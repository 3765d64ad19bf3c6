// The lines of a text the app reads: split at LF, a CR before it dropped, a last line without its end kept.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Calls `line` (std::string_view) with each line in order, while it returns true.
template <typename F> void for_each_line(std::string_view text, F line) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view one = text.substr(at, end - at);
        at = end + 1;
        if (!one.empty() && one.back() == '\r')
            one.remove_suffix(1);
        if (!line(one))
            return;
    }
}

} // namespace app
