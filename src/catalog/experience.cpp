// The Original and Modern presets of the Graphics page: applying one whole, and recognising which one
// the effective settings are.
#include "pc_settings_catalog.h"

namespace {

struct PresetRow {
    const char *key; // in [display]
    int original;
    int modern;
};

// Stored values: enum indexes, bools 1 = true.
const PresetRow k_experience[] = {
    {"aspect", 0, 2}, // "4:3", "widescreen (auto)"
    {"render_scale", 1, 2},
    {"filter", 0, 2}, // "smooth", "smooth (high quality)"
    {"msaa", 1, 1},   // "2x"
    {"texture_mips", 1, 1},
    {"anisotropy", 0, 4}, // "off", "16x"
    {"vsync", 1, 1},
    {"gamma", 1, 1},
    {"brightness", 100, 100},
    {"vignette", 1, 1},
    {"vignette_strength", 100, 100},
    {"color_tint", 100, 100},
    {"scratches", 1, 1},
    {"widescreen_hud", 0, 0},       // "auto"
    {"widescreen_cutscenes", 0, 0}, // "authored"
    {"widescreen_side_fill", 0, 0}, // "blur"
    {"widescreen_fov_cap", 150, 150},
};

bool settable(const char *section, const char *key) {
    return olvane_settings_find(section, key) && !olvane_settings_from_env(section, key);
}

bool preset_holds(bool modern) {
    for (const PresetRow &row : k_experience)
        if (olvane_settings_get("display", row.key, -1) != (modern ? row.modern : row.original))
            return false;
    return true;
}

} // namespace

extern "C" int pc_experience_apply(int modern) {
    if (modern != 0 && modern != 1)
        return -1;
    // Whole or not at all: an override would leave the player with half a preset.
    for (const PresetRow &row : k_experience)
        if (!settable("display", row.key))
            return -1;
    // Texture packs stay installed and listed; Original only switches them off.
    if (!modern && (!settable("textures", "enabled") || !settable("textures", "packs")))
        return -1;
    for (const PresetRow &row : k_experience)
        olvane_settings_set("display", row.key, modern ? row.modern : row.original);
    if (!modern)
        olvane_settings_set("textures", "enabled", 0);
    return pc_settings_save_checked();
}

extern "C" int pc_experience_current(void) {
    if (olvane_settings_get("textures", "enabled", 0) == 0 && preset_holds(false))
        return 0;
    if (preset_holds(true))
        return 1;
    return -1;
}
