// The text of /proc/<pid>/stat, the POSIX form's view of another process: its state and when it started. Plain text
// work, so both builds test it.
#include "app_os.h"

namespace app::os {

bool process_stat(const std::string &text, std::string *state, unsigned long long *start_time) {
    // The command name comes in parentheses and may hold anything, ")" and blanks included: the fields start after
    // the last ")" of the first line.
    std::string line = text.substr(0, text.find('\n'));
    size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    size_t at = close + 1;
    for (int field = 0;; ++field) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at == line.size())
            return false;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (field == 0 && state)
            *state = line.substr(at, end - at);
        if (field == 19) {
            unsigned long long value = 0;
            for (size_t i = at; i < end; ++i) {
                char c = line[i];
                if (c < '0' || c > '9' || value > (~0ULL - 9) / 10)
                    return false;
                value = value * 10 + static_cast<unsigned long long>(c - '0');
            }
            if (start_time)
                *start_time = value;
            return true;
        }
        at = end;
    }
}

} // namespace app::os
