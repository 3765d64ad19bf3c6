// Feeds arbitrary bytes to the tag reader as each kind of music file, short and past the 4 MiB head, and checks the
// fields are drawable ASCII and that reading only the tags' bytes gives what reading the whole head gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "song_library.h"
#include "song_tags_input.h"

namespace {

void check(const char *field) {
    size_t n = strnlen(field, 48);
    if (n > 47)
        std::abort();
    for (size_t i = 0; i < n; ++i)
        if (field[i] < 0x20 || field[i] > 0x7E)
            std::abort();
    if (n && (field[0] == ' ' || field[n - 1] == ' '))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    song_tags_input::File file = song_tags_input::from_input(data, size);
    static std::string head; // kept from run to run: a long file's head is 4 MiB
    file.head(&head);
    SongTags whole, tags;
    if (song_read_tags_from(file.path, reinterpret_cast<const unsigned char *>(head.data()), head.size(), &whole) != 1)
        std::abort();
    check(whole.title);
    check(whole.artist);
    check(whole.album);
    if (!whole.title[0] || !whole.artist[0] || !whole.album[0])
        std::abort();
    // An empty file is no file to read.
    int read = song_read_tags_at(file.path, file.size, song_tags_input::read_file, &file, &tags);
    if (read != (file.size ? 1 : 0))
        std::abort();
    if (read && (std::strcmp(whole.title, tags.title) || std::strcmp(whole.artist, tags.artist) ||
                 std::strcmp(whole.album, tags.album)))
        std::abort();
    return 0;
}
