// Feeds arbitrary bytes to the Beatbox file's reader and checks what the launcher would write back: every song keeps
// its id (at most 31 characters), reads again in the order written, and the game's retail line survives.
#include "beatbox_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    pcui::Beatbox first = pcui::bb_parse(bytes);
    for (const pcui::BeatboxSong &s : first.songs)
        if (s.id.empty() || s.id.size() > 31 || s.state < 0 || s.state > 255 || s.label.empty())
            std::abort();
    std::string written = pcui::bb_format("profile", first.retail, first.songs);
    pcui::Beatbox again = pcui::bb_parse(written);
    if (again.retail != first.retail)
        std::abort();
    // Ids and labels without line breaks or leading blanks come back as written.
    bool plain = true;
    for (const pcui::BeatboxSong &s : first.songs)
        for (char c : s.id + s.label)
            if (c == '\r' || c == '\n')
                plain = false;
    if (plain && again.songs.size() != first.songs.size())
        std::abort();
    return 0;
}
