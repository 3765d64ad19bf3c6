// [launcher], the two game-start [debug] rows and [ui]: what the launcher and the in-game overlay read.
#include "catalog_rows.h"
#include "pc_settings_catalog.h"

namespace catalog {

namespace {

// The room it asks for is one row more than it writes.
constexpr size_t k_ui_room = 8;

// The two [debug] rows stand between [launcher] and [ui], apart from the recorder's [debug] rows,
// which another filler adds after these. put_rows keeps the order given here.
const Row k_ui_rows[] = {
    bool_row("launcher", "skip", false, "OLVANE_NO_LAUNCHER", 0,
             "Skip the launcher and start the game at once. Hold Shift while the game starts, start it with "
             "--launcher, or turn this off in the in-game overlay to see the launcher again."),
    bool_row("launcher", "check_updates", true, nullptr, 0,
             "When the app starts, look on GitHub for a newer Vantor Olvane and offer to update, and for newer "
             "versions of the mods you installed (Home then says Mods (Updates Available)). Nothing about you, this "
             "computer or your game is sent. The game itself never checks."),
    bool_row("debug", "unlock_all", false, "OLVANE_UNLOCK_ALL", R,
             "Debug: every fighter and venue is available on any profile, through the developers' own unlock routine "
             "in the game. Meant for testing; it changes the profile in memory and asks the game to save it, so do "
             "not use it on a save you care about."),
    bool_row("debug", "skip_intro", false, "OLVANE_SKIP_INTRO", R,
             "Start at Press Start, skipping the startup legal screen and movies. Story cutscenes still play. Applies "
             "when starting the game; changing it in the overlay requires a restart."),
    text_row("ui", "overlay_key", "F1", nullptr, 0,
             "The key that opens and closes the in-game overlay, one key name (see the [keyboard] section)."),
    text_row("ui", "overlay_pad", "guide, left_stick_click+right_stick_click", nullptr, 0,
             "Pad buttons that open and close the overlay. Alternatives are separated by commas; a combination of "
             "buttons joined with + must be held for half a second. Button names as in [gamepad]. Empty for none."),
    int_row("ui", "scale", 100, 60, 250, nullptr, 0,
            "Size of the launcher and overlay text and controls in percent, on top of your display's scaling."),
};

} // namespace

} // namespace catalog

// Seven rows written move fill_catalogue's count on by seven, not by the room asked for, so the
// spare row leaves no gap in the table.
extern "C" size_t pc_ui_settings(OlvaneSetting *out, size_t max) {
    using namespace catalog;
    // The check below is against k_ui_room and not this count, so the count must not grow past
    // k_ui_room. An eighth row still fits; a ninth needs the constant raised first.
    constexpr size_t count = sizeof k_ui_rows / sizeof k_ui_rows[0];
    // A caller with room for exactly seven rows gets 0 as well, although the rows would fit.
    // fill_catalogue offers 16.
    if (!out || max < k_ui_room)
        return 0;
    // Only the rows written are zeroed; the spare one keeps what it held.
    return put_rows(out, count, k_ui_rows, count);
}
