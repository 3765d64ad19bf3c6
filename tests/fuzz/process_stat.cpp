// Feeds arbitrary bytes to the POSIX form's reader of another process's status (/proc/<pid>/stat), which the setup
// hand-off and the clean-up of temporary leftovers trust to say whether a process still runs.
#include "app_os.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string state;
    unsigned long long started = 0;
    if (!app::os::process_stat(text, &state, &started))
        return 0;
    // The state is one field of the first line, after the command name.
    if (state.empty() || state.size() > text.size() || state.find_first_of(" \t\n") != std::string::npos ||
        text.find(state, text.substr(0, text.find('\n')).rfind(')')) == std::string::npos)
        __builtin_trap();
    return 0;
}
