/*
 * Formats one message and sends it to standard error as a single write. The text goes into a fixed
 * buffer first and is formatted a second time, into a string of the exact length, when it does not
 * fit.
 */
#include "log_line.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace app {

void log_line(const char *tag, const char *format, ...) {
    std::string line = std::string("[") + (tag ? tag : "") + "] ";
    char small[512];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n >= static_cast<int>(sizeof small)) {
        std::string whole(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(&whole[0], whole.size(), format, again);
        whole.resize(static_cast<size_t>(n));
        line += whole;
    } else if (n > 0) {
        line.append(small, static_cast<size_t>(n));
    }
    va_end(again);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace app
