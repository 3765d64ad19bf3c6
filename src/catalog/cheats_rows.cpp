// [cheats]: what the Cheats page switches for the next fights; the game never saves them into a profile.
#include "catalog_rows.h"
#include "pc_settings_catalog.h"

namespace catalog {

namespace {

// infinite_health and max_rampage pick the same fighters.
const char *const k_cheat_targets[] = {"off", "player 1", "every player", "everyone", nullptr};
// A row stores the position in this list, so 0 is "normal" and 2 is "tiny"; the closing nullptr
// marks the end. Reordering the names changes what a stored number means.
const char *const k_fighter_sizes[] = {"normal", "giant", "tiny", nullptr};

// None of these rows carries the restart flag R. In the enum rows the number is an index into the
// choices and 0 leaves the cheat off; story_hero is a plain number whose off value is -1, which is
// why its minimum is -1 as well.
const Row k_cheats_rows[] = {
    enum_row("cheats", "infinite_health", 0, k_cheat_targets, "OLVANE_CHEAT_INFINITE_HEALTH", 0,
             "Cheat: fighters who lose no health. Player 1 is the first fighter on a pad or the keyboard; every "
             "player is every fighter not played by the computer. Hits still land and react. Lasts while it is on; "
             "it is never saved into a profile."),
    enum_row("cheats", "max_rampage", 0, k_cheat_targets, "OLVANE_CHEAT_MAX_RAMPAGE", 0,
             "Cheat: the momentum meter stays full and Rampage is always ready; start it as usual. Applies to the "
             "same choice of fighters as infinite health. Never saved into a profile."),
    bool_row("cheats", "no_regen", false, "OLVANE_CHEAT_NO_REGEN", 0,
             "Cheat: no fighter gets health back by itself during a fight. Never saved into a profile."),
    enum_row("cheats", "fighter_size", 0, k_fighter_sizes, "OLVANE_CHEAT_FIGHTER_SIZE", 0,
             "Cheat: giant or tiny fighters. Only the picture changes: reach and collision stay as they are."),
    int_row("cheats", "story_hero", -1, -1, CHEAT_FIGHTER_MAX, "OLVANE_CHEAT_STORY_HERO", 0,
            "Cheat: in Story fights, play as another fighter, with that fighter's look and moves, instead of your "
            "created fighter. The fighter's ID from fighter.xml; -1 is off. Only fights change: cutscenes, the crib "
            "and the shops still show your own fighter. Nothing is saved into the profile."),
};

} // namespace

} // namespace catalog

extern "C" size_t cheats_settings(OlvaneSetting *out, size_t max) {
    using namespace catalog;
    // Taken from the table itself, so a new row is counted without another edit.
    constexpr size_t count = sizeof k_cheats_rows / sizeof k_cheats_rows[0];
    // All rows or none: with five rows, a caller offering room for four gets 0 and nothing is
    // written.
    if (!out || max < count)
        return 0;
    // `count` is passed twice because just the rows about to be filled are zeroed; entries after
    // them are left alone.
    return put_rows(out, count, k_cheats_rows, count);
}
