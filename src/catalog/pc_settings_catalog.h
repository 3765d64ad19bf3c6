// The app's settings catalogue: every player-facing row of settings.ini, the Original and Modern
// presets, the checked save every page uses and the rule that decides whether the launcher shows.
#pragma once

#include <stddef.h>

#include "olvane_settings.h"

// Room of the catalogue table; the catalogue fills 115 rows of it.
#define PC_SETTINGS_MAX 160
#define PC_SETTINGS_ROWS 115

// Default of [textures] cache_mb.
#define PC_TEXTURE_CACHE_MB 2048

// Highest fighter id [cheats] story_hero accepts (-1 is off).
#define CHEAT_FIGHTER_MAX 141

// The one song cut from the release whose audio is still on the disc. The [songs] restored help text
// and the launcher's label ("Restored song: " title " - " performer) both name it.
#define PC_RESTORED_SONG_TITLE "Neon Over Quillmar"
#define PC_RESTORED_SONG_PERFORMER "The Brasswick Union"

#ifdef __cplusplus
extern "C" {
#endif

// Builds the catalogue, registers it and reads `path` (null or empty: defaults only, nothing is ever
// written). A file that lacked settings is written back complete. Returns the number of lines that set
// a known key, 0 for defaults only, -1 for a file that exists and cannot be read (never overwritten).
int pc_settings_open(const char *path);

// The settings file as opened; "" when settings are not kept.
const char *pc_settings_path(void);

// Writes every setting to the opened file: 0 on success (also when settings are not kept), 1 when the
// save failed. While the file could not be read, each call first reads it again and saves only when it
// now reads, with the changes made since then put on top of the file's values.
int pc_settings_save_checked(void);

// 1 applies the Modern preset, 0 the Original one. -1 for any other value or when a setting of the
// preset is held by its environment variable (nothing changes); otherwise the checked save's result.
int pc_experience_apply(int modern);

// 0 when the effective settings are exactly Original, 1 when exactly Modern, -1 (Custom) otherwise.
int pc_experience_current(void);

// Whether start-up shows the launcher window (1) or goes straight to the game (0).
int pc_launcher_wanted(int skip_setting, int force_flag, int no_flag, int shift_held, int test_run);

// Row fillers, in catalogue order. Each writes its rows from `out` on (zeroing them first) and returns
// how many it wrote, or writes nothing and returns 0 when `max` is below the room it needs.
size_t pc_input_settings(OlvaneSetting *out, size_t max);    // [input] [gamepad] [keyboard]: needs 64, writes 55
size_t pc_ui_settings(OlvaneSetting *out, size_t max);       // [launcher] [debug] [ui]: needs 8, writes 7
size_t pc_debug_settings(OlvaneSetting *out, size_t max);    // [debug] recorder: needs 11
size_t pc_language_settings(OlvaneSetting *out, size_t max); // [language]: needs 4, the fifth row with room 5
size_t pc_songs_settings(OlvaneSetting *out, size_t max);    // [songs]: needs 7
size_t cheats_settings(OlvaneSetting *out, size_t max);      // [cheats]: needs 5

#ifdef __cplusplus
}
#endif
