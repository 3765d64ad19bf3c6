// Feeds arbitrary bytes to the library file's reader over a few entries and checks that the choices stay flags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "song_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SongEntry entries[4];
    std::memset(entries, 0, sizeof entries);
    const char *ids[4] = {"u00000001", "u00000002", "#", "u811c9dc5"};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(entries[i].id, ids[i]);
        entries[i].on = 1;
    }
    song_library_apply(reinterpret_cast<const char *>(data), size, entries, 4);
    for (const SongEntry &e : entries)
        if ((e.on != 0 && e.on != 1) || (e.interactive != 0 && e.interactive != 1))
            std::abort();
    return 0;
}
