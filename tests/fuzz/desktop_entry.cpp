// Feeds arbitrary bytes to the reader of the desktop shortcut, and checks that any program path the writer accepts
// reads back unchanged.
#include "app_os.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::filesystem::path program = app::os::desktop_entry_program(text);
    if (program.native().size() > text.size())
        __builtin_trap();

    std::string error;
    std::string entry = app::os::desktop_entry(std::filesystem::u8path(text), &error);
    if (entry.empty() != !error.empty())
        __builtin_trap();
    if (!entry.empty() && app::os::desktop_entry_program(entry).u8string() != text)
        __builtin_trap();
    return 0;
}
