// Feeds arbitrary bytes to the settings file reader over a small table, then checks that what the store writes
// reads back to the very same text.
#include "olvane_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The null ends the list. Row 2 has the default 2, which counts from zero to "widescreen (auto)",
// so a choice holding a space and parentheses goes through the writer and back.
const char *const g_aspects[] = {"4:3", "stretch", "widescreen (auto)", "16:9", nullptr};
// A list without a single choice: row 6's default 0 already points at the closing null.
const char *const g_none[] = {nullptr};
// Registered by address and never refilled, so the checks below read the values that the loads
// left in these same rows.
OlvaneSetting g_table[8];

void fill_table() {
    std::memset(g_table, 0, sizeof g_table);
    auto put = [](size_t i, const char *section, const char *key, OlvaneSettingType type, int def, int min, int max,
                  const char *const *choices, const char *help, const char *def_text) {
        OlvaneSetting &r = g_table[i];
        r.section = section;
        r.key = key;
        r.type = type;
        r.def = def;
        r.min = min;
        r.max = max;
        r.choices = choices;
        // Odd rows get the restart flag, even rows none.
        r.flags = i % 2 ? OLVANE_SETTING_RESTART : 0;
        r.help = help;
        r.def_text = def_text;
    };
    put(0, "display", "fullscreen", OLVANE_SETTING_BOOL, 0, 0, 0, nullptr, "Full screen.", nullptr);
    put(1, "display", "window_width", OLVANE_SETTING_INT, 1920, 320, 16384, nullptr, nullptr, nullptr);
    put(2, "display", "aspect", OLVANE_SETTING_ENUM, 2, 0, 0, g_aspects, "Shape.", nullptr);
    put(3, "textures", "packs", OLVANE_SETTING_STRING, 0, 0, 0, nullptr, "Packs.", "verilune-hd");
    put(4, "textures", "cache_mb", OLVANE_SETTING_INT, 2048, 32, 4096, nullptr, nullptr, nullptr);
    // Differs from the section of rows 0 to 2 only in its capital letter, and comes after another
    // section has begun.
    put(5, "Display", "vsync", OLVANE_SETTING_BOOL, 1, 0, 0, nullptr, nullptr, nullptr);
    put(6, "odd", "mode", OLVANE_SETTING_ENUM, 0, 0, 0, g_none, nullptr, nullptr);
    put(7, "odd", "name", OLVANE_SETTING_STRING, 0, 0, 0, nullptr, nullptr, nullptr);
}

// The first call only measures. The extra byte leaves room for the terminator, and the second
// call's result cuts it off again.
std::string written() {
    std::string text(olvane_settings_text(nullptr, 0) + 1, '\0');
    text.resize(olvane_settings_text(&text[0], text.size()));
    return text;
}

void quiet(const char *) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The fuzzer calls this function many times in one process, so the table is filled and
    // registered once. Values from one input are still there when the next is loaded.
    static bool ready = false;
    if (!ready) {
        fill_table();
        olvane_settings_register(g_table, 8);
        olvane_settings_set_log(quiet);
        ready = true;
    }
    int count = olvane_settings_load_bytes(reinterpret_cast<const char *>(data), size);
    if (count < 0 || static_cast<size_t>(count) > size)
        __builtin_trap();
    for (const OlvaneSetting &r : g_table) {
        if (r.type == OLVANE_SETTING_INT && (r.value < r.min || r.value > r.max))
            __builtin_trap();
        if (std::memchr(r.stored_text, '\0', sizeof r.stored_text) == nullptr)
            __builtin_trap();
    }
    // The input itself need not come back unchanged; the store's own text must, after one more
    // load.
    std::string first = written();
    olvane_settings_load_bytes(first.data(), first.size());
    if (written() != first)
        __builtin_trap();
    return 0;
}
