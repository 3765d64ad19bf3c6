// A song_tags fuzz input as a music file. Byte 0 picks the kind of file (bits 0-1, as its extension would) and its
// length (bit 2 set: a file longer than the 4 MiB head, the rest of the input at its start and the input's last 128
// bytes again at its end); the rest of the input is the file. Between the two, 0xFF bytes end every frame, chunk,
// block or page walk that reaches them at once, where zeros would be walked as millions of empty ones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "song_library.h"

namespace song_tags_input {

constexpr uint64_t k_head = 4u * 1024u * 1024u;

struct File {
    const char *path = "";
    const uint8_t *data = nullptr; // the file's first bytes
    size_t n = 0;
    uint64_t size = 0; // the file's length
    size_t tail = 0;   // how many of the data's last bytes end the file too (long files only)

    // The file's bytes in [offset, offset + count), copied out.
    void copy(uint64_t offset, uint8_t *out, size_t count) const {
        for (size_t i = 0; i < count;) {
            uint64_t at = offset + i;
            size_t run;
            if (at < n) {
                run = std::min<uint64_t>(count - i, n - at);
                std::memcpy(out + i, data + at, run);
            } else if (at >= size - tail) {
                run = count - i;
                std::memcpy(out + i, data + n - tail + (at - (size - tail)), run);
            } else {
                run = std::min<uint64_t>(count - i, size - tail - at);
                std::memset(out + i, 0xFF, run);
            }
            i += run;
        }
    }
    // The whole file, for writing it out.
    std::string bytes() const {
        std::string out(static_cast<size_t>(size), '\0');
        copy(0, reinterpret_cast<uint8_t *>(&out[0]), out.size());
        return out;
    }
    // What the whole-head reading holds: the first 4 MiB and, for a longer file, its last 128 bytes.
    void head(std::string *out) const {
        uint64_t first = std::min(size, k_head);
        out->resize(static_cast<size_t>(first + (size > first ? 128 : 0)));
        copy(0, reinterpret_cast<uint8_t *>(&(*out)[0]), static_cast<size_t>(first));
        if (size > first)
            copy(size - 128, reinterpret_cast<uint8_t *>(&(*out)[first]), 128);
    }
};

inline File from_input(const uint8_t *input, size_t size) {
    static const char *const paths[] = {"/f/songs/Artist - Title.mp3", "/f/album/some_track.flac", "C:\\m\\x-y.ogg",
                                        "/w/name.wav"};
    File file;
    if (size < 1)
        return file;
    file.path = paths[input[0] % 4];
    file.data = input + 1;
    file.n = size - 1;
    file.size = file.n;
    // dr_flac looks for an Ogg page a byte at a time: behind an Ogg FLAC stream the filler of a long file would cost
    // seconds a run under the sanitizers, each run walking the same 4 MiB.
    const bool ogg_flac = input[0] % 4 == 1 && file.n >= 4 && std::memcmp(file.data, "OggS", 4) == 0;
    if ((input[0] & 4) && !ogg_flac) {
        file.tail = std::min<size_t>(file.n, 128);
        file.size = k_head + 1000 + file.n;
    }
    return file;
}

// A SongReadAt over a File.
inline long long read_file(void *file, unsigned long long offset, void *out, size_t count) {
    const File &f = *static_cast<const File *>(file);
    if (offset >= f.size)
        return 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, f.size - offset));
    f.copy(offset, static_cast<uint8_t *>(out), count);
    return static_cast<long long>(count);
}

} // namespace song_tags_input
