// Feeds arbitrary bytes to the reader of the update check's key=value answer.
#include "app_update.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    auto keys = app::parse_keys(text);
    // Every key and value is a piece of one line of the input.
    for (const auto &key : keys)
        if (key.first.size() + key.second.size() >= text.size() || key.first.find('=') != std::string::npos ||
            key.first.find('\n') != std::string::npos || key.second.find('\n') != std::string::npos)
            __builtin_trap();
    return 0;
}
