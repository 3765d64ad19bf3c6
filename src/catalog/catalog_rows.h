// What one catalogue row is made of, and how the fillers put rows into the table.
// Private to the catalogue: the rest of the app sees only OlvaneSetting rows through the store.
#pragma once

#include <stddef.h>

#include "olvane_settings.h"

namespace catalog {

// The host-written part of a settings row, in the order the catalogue tables read.
struct Row {
    const char *section;
    const char *key;
    OlvaneSettingType type;
    int def;
    int min;
    int max;
    const char *const *choices;
    const char *env;
    unsigned flags;
    const char *help;
    const char *def_text;
};

constexpr unsigned R = OLVANE_SETTING_RESTART;

constexpr Row bool_row(const char *section, const char *key, bool def, const char *env, unsigned flags,
                       const char *help) {
    return Row{section, key, OLVANE_SETTING_BOOL, def ? 1 : 0, 0, 0, nullptr, env, flags, help, nullptr};
}

constexpr Row int_row(const char *section, const char *key, int def, int min, int max, const char *env, unsigned flags,
                      const char *help) {
    return Row{section, key, OLVANE_SETTING_INT, def, min, max, nullptr, env, flags, help, nullptr};
}

constexpr Row enum_row(const char *section, const char *key, int def, const char *const *choices, const char *env,
                       unsigned flags, const char *help) {
    return Row{section, key, OLVANE_SETTING_ENUM, def, 0, 0, choices, env, flags, help, nullptr};
}

constexpr Row text_row(const char *section, const char *key, const char *def_text, const char *env, unsigned flags,
                       const char *help) {
    return Row{section, key, OLVANE_SETTING_STRING, 0, 0, 0, nullptr, env, flags, help, def_text};
}

// Zeroes `zero` rows from `out` and writes `rows` into the first of them; returns `count`.
size_t put_rows(OlvaneSetting *out, size_t zero, const Row *rows, size_t count);

// [textures] and [display], the first rows of the catalogue.
constexpr size_t k_display_rows = 25;
extern const Row g_display_settings[];

} // namespace catalog
