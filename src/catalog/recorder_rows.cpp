// The play-test recorder's [debug] rows. They follow [ui] in the table but the file gathers them under
// the one [debug] header, after unlock_all and skip_intro.
#include "catalog_rows.h"
#include "pc_settings_catalog.h"

namespace catalog {

namespace {

// put_rows copies these rows one for one, so their order here is their order in the catalogue
// table. The texts are string literals, which last as long as the program, so the table can go on
// pointing at them.
const Row k_recorder_rows[] = {
    bool_row("debug", "record", false, "OLVANE_RECORD", R,
             "Keep a play-test record of every run under logs/sessions: frame times, events, the sound and the last "
             "seconds of pictures. The mark key writes a bug bundle of those seconds. See docs/playtest-recorder.md."),
    text_row("debug", "mark_key", "F9", nullptr, R,
             "While recording, the key that marks a moment and writes a bug bundle of the seconds around it."),
    text_row("debug", "mark_pad", "back+left_stick_click", nullptr, R,
             "While recording, pad buttons that mark a moment, for a pad or a Steam Deck. Alternatives are separated "
             "by commas; a combination joined with + must be held for half a second. Button names as in [gamepad]. "
             "Empty for none."),
    int_row("debug", "record_fps", 10, 0, 30, "OLVANE_RECORD_FPS", R,
            "Pictures a second kept for bundles (0 for none). Each one is read back from the graphics card, which "
            "costs that frame a little; frames.csv records how much."),
    int_row("debug", "record_seconds", 30, 5, 120, "OLVANE_RECORD_SECONDS", R,
            "How many seconds before a mark a bundle holds."),
    bool_row("debug", "record_audio", true, nullptr, R,
             "Also keep the mixed sound (about 11 MB a minute; older sessions lose it, see keep_sessions)."),
    bool_row("debug", "record_game_state", true, nullptr, R,
             "Also log the fighters, health and match events (the test harness's read-only probes)."),
    int_row("debug", "auto_bundle_hitch_ms", 0, 0, 5000, "OLVANE_RECORD_AUTO_HITCH_MS", R,
            "A frame at least this long writes a bundle by itself (at most five a run, a minute apart). 0: only "
            "marks."),
    int_row("debug", "hang_seconds", 15, 0, 600, "OLVANE_RECORD_HANG_SECS", R,
            "No frame for this many seconds writes a hang bundle. 0: never."),
    int_row("debug", "keep_sessions", 20, 1, 500, nullptr, R,
            "Sessions kept whole; older ones keep their bundles and events only."),
    bool_row("debug", "record_guest_ram", false, nullptr, R,
             "Crash and hang bundles also hold the game's 64 MB of memory, for offline inspection."),
};

} // namespace

} // namespace catalog

// fill_catalogue calls this with the place behind the [launcher], [debug] and [ui] rows and adds
// the result to its row count. A result of 0 would make the next filler start at the same place.
extern "C" size_t pc_debug_settings(OlvaneSetting *out, size_t max) {
    using namespace catalog;
    // Taken from the array, so a new row counts by itself. The room of 16 in fill_catalogue leaves
    // five free beside these eleven; the totals written in pc_settings_catalog.h have to be
    // changed by hand.
    constexpr size_t count = sizeof k_recorder_rows / sizeof k_recorder_rows[0];
    // All or nothing: with room for ten rows, nothing is written rather than a table without its
    // last row.
    if (!out || max < count)
        return 0;
    // The first count is how many rows to zero, the second how many to copy. They are equal, so
    // nothing behind these rows is touched.
    return put_rows(out, count, k_recorder_rows, count);
}
