// Feeds arbitrary bytes to the location record and manifest readers, and checks that any home path written into
// a location line reads back unchanged.
#include "self_install.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    if (app::home_in_location(text).size() > text.size())
        __builtin_trap();
    if (app::manifest_version(text).size() > text.size())
        __builtin_trap();
    if (app::home_in_location(app::location_line(text)) != text)
        __builtin_trap();
    return 0;
}
