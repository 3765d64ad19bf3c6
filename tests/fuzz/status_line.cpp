// Feeds arbitrary bytes to the reader of the app staging's status line (the first line of its status file).
#include "app_update.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string line = app::status_line(text);
    if (line.size() > text.size() || text.compare(0, line.size(), line) != 0 || line.find('\n') != std::string::npos)
        __builtin_trap();
    return 0;
}
