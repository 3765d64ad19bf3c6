// Binding lists and pad source names from settings.ini: whatever the text, every bound key is a named key bound
// once, at most four per control, and a name read back gives the same key.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "input_map.h"

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    InputBindings b;
    std::memset(&b, 0, sizeof b);
    int rejected = xbox_InputMap_BindingsParse(&b, INPUT_A, text.c_str());
    check(rejected >= 0);
    check(b.count[INPUT_A] <= INPUT_BINDINGS_PER_CONTROL);
    for (int c = 0; c < INPUT_CONTROL_COUNT; ++c)
        check(c == INPUT_A || b.count[c] == 0);
    for (int i = 0; i < b.count[INPUT_A]; ++i) {
        int vk = b.key[INPUT_A][i];
        for (int j = 0; j < i; ++j)
            check(b.key[INPUT_A][j] != vk);
        const char *name = xbox_InputMap_KeyName(vk);
        check(name != nullptr);
        InputBindings again;
        std::memset(&again, 0, sizeof again);
        check(xbox_InputMap_BindingsParse(&again, INPUT_B, name) == 0);
        check(again.count[INPUT_B] == 1 && again.key[INPUT_B][0] == vk);
    }
    int source = xbox_InputMap_SourceFromName(text.c_str());
    check(source >= -1 && source < INPUT_SRC_COUNT);
    if (source >= 0)
        check(std::strlen(xbox_InputMap_SourceName(source)) == std::strlen(text.c_str()));
    return 0;
}
