// Feeds arbitrary bytes to the tag reader as each kind of music file and checks the fields are drawable ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "song_library.h"

namespace {

void check(const char *field) {
    size_t n = strnlen(field, 48);
    if (n > 47) std::abort();
    for (size_t i = 0; i < n; ++i)
        if (field[i] < 0x20 || field[i] > 0x7E) std::abort();
    if (n && (field[0] == ' ' || field[n - 1] == ' ')) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The first byte picks the kind of file, as its extension would.
    static const char *const paths[] = {"/f/songs/Artist - Title.mp3", "/f/album/some_track.flac",
                                        "C:\\m\\x-y.ogg", "/w/name.wav"};
    if (size < 1) return 0;
    const char *path = paths[data[0] % 4];
    SongTags tags;
    if (song_read_tags_from(path, data + 1, size - 1, &tags) != 1) std::abort();
    check(tags.title);
    check(tags.artist);
    check(tags.album);
    if (!tags.title[0] || !tags.artist[0] || !tags.album[0]) std::abort();
    return 0;
}
