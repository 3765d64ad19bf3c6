// The catalogue table: assembling it in file order, opening settings.ini over it and the checked save
// every page calls after a change.
#include <stdio.h>
#include <string.h>

#include <string>

#include "catalog_rows.h"
#include "log_line.h"
#include "pc_settings_catalog.h"

namespace {

OlvaneSetting g_settings[PC_SETTINGS_MAX];
// Kept whole: a path cut to fit a buffer would name some other file.
std::string g_path;

void settings_log(const char *message) { app::log_line("SETTINGS", "%s", message); }

// Fills g_settings in the order the file is written; returns the row count. Every filler zeroes the
// rows it fills, and the rows past them are never written.
size_t fill_catalogue() {
    size_t n =
        catalog::put_rows(g_settings, catalog::k_display_rows, catalog::g_display_settings, catalog::k_display_rows);
    // Fixed rooms, not what is left of the table: no filler can run past it, whatever the others wrote.
    constexpr size_t input_room = 64, ui_room = 16, debug_room = 16, language_room = 8, songs_room = 8, cheats_room = 8;
    static_assert(catalog::k_display_rows + input_room + ui_room + debug_room + language_room + songs_room +
                          cheats_room <=
                      PC_SETTINGS_MAX,
                  "the catalogue's rooms must fit its table");
    n += pc_input_settings(g_settings + n, input_room);
    n += pc_ui_settings(g_settings + n, ui_room);
    n += pc_debug_settings(g_settings + n, debug_room);
    n += pc_language_settings(g_settings + n, language_room);
    n += pc_songs_settings(g_settings + n, songs_room);
    n += cheats_settings(g_settings + n, cheats_room);
    return n;
}

} // namespace

namespace catalog {

size_t put_rows(OlvaneSetting *out, size_t zero, const Row *rows, size_t count) {
    memset(out, 0, zero * sizeof *out);
    for (size_t i = 0; i < count; ++i) {
        const Row &row = rows[i];
        OlvaneSetting &s = out[i];
        s.section = row.section;
        s.key = row.key;
        s.type = row.type;
        s.def = row.def;
        s.min = row.min;
        s.max = row.max;
        s.choices = row.choices;
        s.env = row.env;
        s.flags = row.flags;
        s.help = row.help;
        s.def_text = row.def_text;
    }
    return count;
}

} // namespace catalog

extern "C" int pc_settings_open(const char *path) {
    const size_t rows = fill_catalogue();
    g_path = path ? path : "";
    // The load below applies the overrides again and reports a bad one; registering quietly keeps that
    // to one line when the file is opened again after a setup run.
    olvane_settings_set_log(nullptr);
    olvane_settings_register(g_settings, rows);
    olvane_settings_set_log(settings_log);

    // Loading no file still forgets what an earlier file left in the store (its kept lines).
    const int count = olvane_settings_load(g_path.empty() ? nullptr : g_path.c_str());
    if (g_path.empty())
        app::log_line("SETTINGS", "defaults only (OLVANE_SETTINGS=none)");
    else if (count < 0)
        app::log_line("SETTINGS", "could not read %s; using defaults", g_path.c_str());
    else
        app::log_line("SETTINGS", "%s (%d value(s) read)", g_path.c_str(), count);

    // A first run, or a file from before settings were added, becomes a complete commented file. The
    // count counts lines, so a file that repeats keys may be left as it is; an unreadable one always is.
    if (!g_path.empty() && count >= 0 && static_cast<size_t>(count) < rows && olvane_settings_save(g_path.c_str()) != 0)
        app::log_line("SETTINGS", "could not write %s", g_path.c_str());
    return count;
}

extern "C" const char *pc_settings_path(void) { return g_path.c_str(); }

extern "C" int pc_settings_save_checked(void) {
    if (g_path.empty())
        return 0;
    // While the file could not be read at open, the store reads it again first and refuses to write
    // over a file it still cannot read.
    if (olvane_settings_save(g_path.c_str()) != 0) {
        app::log_line("SETTINGS", "could not write %s", g_path.c_str());
        return 1;
    }
    return 0;
}
