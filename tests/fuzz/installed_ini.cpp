// Feeds arbitrary bytes to the reader of the old play wrapper's installed.ini.
#include "installed_ini.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    auto keys = app::read_installed_ini(bytes);
    // Each UTF-16 unit becomes at most three UTF-8 bytes.
    size_t total = 0;
    for (const auto &key : keys)
        total += key.first.size() + key.second.size();
    if (total > (app::k_installed_ini_max / 2) * 3)
        __builtin_trap();
    return 0;
}
