// [language]: the language mod, subtitles and the game's own language.
#include "catalog_rows.h"
#include "pc_settings_catalog.h"

namespace catalog {

namespace {

// Position 0 is "auto", the default, which leaves the choice to the language pack.
const char *const k_story_subtitles[] = {"auto", "all cutscenes", "as the game does", nullptr};
// "on" is stored as 1 and "off" as 2, so the value cannot be tested as a plain true or false.
const char *const k_voice_subtitles[] = {"auto", "on", "off", nullptr};
// Stored by position, from 0 for "normal" to 2 for "extra large".
const char *const k_subtitle_sizes[] = {"normal", "large", "extra large", nullptr};
// 0 is "english", the default, and 1 is "french".
const char *const k_game_languages[] = {"english", "french", nullptr};

// The last row, the game's own language, is written only when there is room for it.
constexpr size_t k_language_needed = 4;

// A caller with little room gets the front of this table, so "game" has to stay last and any row
// that must always be there belongs before it.
const Row k_language_rows[] = {
    text_row("language", "pack", nullptr, "OLVANE_LANGUAGE_PACK", R,
             "Language mod: a folder in the mods folder with language.ini (the Mods page sets it); empty plays the "
             "game in its own English."),
    enum_row("language", "story_subtitles", 0, k_story_subtitles, "OLVANE_STORY_SUBTITLES", R,
             "Subtitles in Story cutscenes: auto follows the language pack (a translation shows them in every "
             "cutscene), or choose."),
    enum_row("language", "voice_subtitles", 0, k_voice_subtitles, "OLVANE_VOICE_SUBTITLES", 0,
             "Subtitles for fighter intros, victories, career voices, taunts, shops, tutorial and voicemail when the "
             "active language pack provides speech_subtitles.txt."),
    enum_row("language", "subtitle_size", 0, k_subtitle_sizes, "OLVANE_SUBTITLE_SIZE", 0,
             "Size of in-game subtitles (normal, large, extra large). Useful for handheld screens like Steam Deck."),
    enum_row("language", "game", 0, k_game_languages, "OLVANE_GAME_LANGUAGE", R,
             "The game's own language: english, or the french built into the game (text and Story subtitles; the "
             "voices stay English). A language mod takes its place."),
};

} // namespace

} // namespace catalog

extern "C" size_t pc_language_settings(OlvaneSetting *out, size_t max) {
    using namespace catalog;
    constexpr size_t all = sizeof k_language_rows / sizeof k_language_rows[0];
    if (!out || max < k_language_needed)
        return 0;
    // With five rows in the table, room for 4 gives the first four and leaves out "game"; room for
    // 5 or more gives all five, and room for 3 was already refused above.
    const size_t count = max < all ? k_language_needed : all;
    return put_rows(out, count, k_language_rows, count);
}
