// [songs]: the restored song, the player's own songs and the song keys and pad buttons.
#include "catalog_rows.h"
#include "pc_settings_catalog.h"

namespace catalog {

namespace {

// The title and performer are joined into the help text by the compiler, so both macros must stay
// plain string literals. The folders row has a null default text where the pad and key rows have a
// name; put_rows passes the null on as it is.
const Row k_songs_rows[] = {
    bool_row("songs", "restored", true, "OLVANE_SONGS_RESTORED", R,
             "Restored songs: music cut from the release whose audio is still on the disc (\"" PC_RESTORED_SONG_TITLE
             "\" by " PC_RESTORED_SONG_PERFORMER "), in the Beatbox and the playlist like the other songs."),
    bool_row("songs", "custom", true, "OLVANE_SONGS_CUSTOM", R,
             "Your own songs: music files (MP3, FLAC, Ogg, WAV) in the songs folder of the data folder and in the "
             "folders below are converted once and play in the Beatbox, the menus and fights like the game's songs."),
    text_row("songs", "folders", nullptr, "OLVANE_SONGS_FOLDERS", R,
             "More folders of your own songs, separated by semicolons (the songs folder in the data folder is always "
             "read)."),
    text_row("songs", "skip_pad", "right_stick_click+dpad_right", nullptr, R,
             "Pad buttons that skip to the next song, in the menus and in fights: pressed together, it acts when the "
             "last one goes down. The game also sees those buttons. Alternatives are separated by commas; button "
             "names as in [gamepad]. Empty for none."),
    text_row("songs", "restart_pad", "right_stick_click+dpad_left", nullptr, R,
             "Pad buttons that play the song again from its start. Empty for none."),
    text_row("songs", "skip_key", "F8", nullptr, R, "The key that skips to the next song. Empty for none."),
    text_row("songs", "restart_key", "F7", nullptr, R,
             "The key that plays the song again from its start. Empty for none."),
};

} // namespace

} // namespace catalog

// Called after the [language] rows. The returned count moves fill_catalogue on to the place where
// the [cheats] rows begin.
extern "C" size_t pc_songs_settings(OlvaneSetting *out, size_t max) {
    using namespace catalog;
    // Seven rows today in a room of eight. One more fits; with two more this filler would return 0
    // and the whole section would be missing until songs_room is raised.
    constexpr size_t count = sizeof k_songs_rows / sizeof k_songs_rows[0];
    // Checked before the first write, so a refused call leaves the caller's rows as they were.
    if (!out || max < count)
        return 0;
    // Zeroing and copying cover the same seven rows.
    return put_rows(out, count, k_songs_rows, count);
}
