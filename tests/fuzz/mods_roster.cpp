// Feeds arbitrary bytes as the game's fighter table and checks the roster's promises: at most 512 fighters,
// numbers 0 to 999, names shown non-empty, sorted by bytes.
#include "pc_mods.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<pcui::Fighter> fighters = pcui::roster(std::string(reinterpret_cast<const char *>(data), size));
    if (fighters.size() > 512)
        std::abort();
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        if (fighters[i].id < 0 || fighters[i].id > 999)
            std::abort();
        if (fighters[i].name.empty())
            std::abort();
        if (i > 0 && fighters[i].name < fighters[i - 1].name)
            std::abort();
    }
    return 0;
}
