// Feeds arbitrary bytes as the receipt of a moved one-folder install to its rewrite: whatever it makes of them, a
// receipt it has moved to the new folder has nothing left to move at the next start.
#include "install_receipt.h"
#include "json_values.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    const std::filesystem::path here = std::filesystem::u8path("/moved/Vantor Olvane");
    std::string moved;
    std::filesystem::path old_root;
    if (!app::moved_receipt(text, here, &moved, &old_root))
        return 0;
    std::string again;
    if (app::json_values(moved)["data"] == (here / "data").u8string() &&
        app::moved_receipt(moved, here, &again, &old_root))
        __builtin_trap();
    return 0;
}
