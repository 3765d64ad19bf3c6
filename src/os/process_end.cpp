// A child's end, the same on both backends: the code folded into a non-negative int for the callers (a Windows crash
// code is negative as an int, which every caller would read as "still running"), the whole code kept for the log.
#include "process_end.h"
#include "log_line.h"

#include <cstdio>

namespace app::os {

const char *const k_path_too_long =
    "Its path is too long for Windows. Move the install to a shorter folder, such as C:\\Games.";

std::string exit_text(const Process &process) {
    if (process.code <= static_cast<uint32_t>(k_crashed))
        return std::to_string(process.code);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(process.code));
    return text;
}

int report_end(Process &process, uint32_t code, End how) {
    process.id = 0;
    process.code = code;
    const std::string code_text = exit_text(process);
    const char *name = process.name.empty() ? "a child program" : process.name.c_str();
    if (how == End::Signalled)
        app::log_line("APP", "%s was ended by signal %u (exit %s)", name, code > 128 ? code - 128 : code,
                      code_text.c_str());
    else if (how == End::Unreadable)
        app::log_line("APP", "%s ended, but its exit code could not be read (exit %s)", name, code_text.c_str());
    else if (code > static_cast<uint32_t>(k_crashed))
        app::log_line("APP", "%s ended abnormally (exit %s)", name, code_text.c_str());
    else
        return static_cast<int>(code);
    return code > static_cast<uint32_t>(k_crashed) ? k_crashed : static_cast<int>(code);
}

} // namespace app::os
