// Feeds arbitrary bytes to the flat JSON reader.
#include "json_values.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    auto members = app::json_values(text);
    // Every kept value is a piece of the input or decoded from it, never longer than it plus escapes.
    for (const auto &member : members)
        if (member.second.size() > text.size() * 2 + 4)
            __builtin_trap();
    return 0;
}
