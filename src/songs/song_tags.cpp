// The tag reader: title, artist and album of a music file, in plain ASCII the game's menus can draw. Only tags are
// read, nothing is decoded; whatever the tags leave empty comes from the file name and its folder.
//
//   Menu text    the code point rule and the Latin-1, UTF-8 and UTF-16 decoders that feed it
//   ID3          ID3v2 frames at the start of an MP3, the ID3v1 block at its end
//   Comments     Vorbis comments of FLAC (dr_flac) and Ogg Vorbis (stb_vorbis)
//   WAV          the LIST INFO chunk
//   Names        "Artist - Title" file names and the folder as the album
//   Reading      the bounded read of the file's head and tail
#include "song_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dr_flac.h"
#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

namespace fs = std::filesystem;

namespace {

// ---- Menu text --------------------------------------------------------------------------------------------------

constexpr size_t k_field_max = 47;
constexpr uint64_t k_head_max = 4u * 1024u * 1024u;
constexpr uint64_t k_tail = 128;
constexpr size_t k_ogg_room = 4u * 1024u * 1024u;

const char k_latin_table[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";

// Builds one field: code points in, at most 47 drawable ASCII characters out.
struct MenuText {
    char text[k_field_max + 1] = {};
    size_t length = 0;

    void put(uint32_t cp) {
        if (cp < 0x20 && cp != '\t') return;
        if (length >= k_field_max) return;
        char c;
        if (cp >= 0x20 && cp <= 0x7E) c = static_cast<char>(cp);
        else if (cp >= 0xC0 && cp <= 0xFF) c = k_latin_table[cp - 0xC0];
        else if (cp == 0x2018 || cp == 0x2019 || cp == 0xB4 || cp == 0x2032) c = '\'';
        else if (cp == 0x201C || cp == 0x201D) c = '"';
        else if (cp == 0x2013 || cp == 0x2014) c = '-';
        else if (cp == 0x2026) c = '.';
        else if (cp == 0xA0 || cp == '\t') c = ' ';
        else c = '?';
        text[length++] = c;
    }
    // Trailing spaces, then leading ones, go; the result lands in `field` (48 bytes).
    void finish(char *field) const {
        size_t end = length;
        while (end > 0 && text[end - 1] == ' ') --end;
        size_t start = 0;
        while (start < end && text[start] == ' ') ++start;
        std::memcpy(field, text + start, end - start);
        field[end - start] = '\0';
    }
};

enum class Encoding { Latin1, Utf8, Utf16LE, Utf16BE };

void decode(const unsigned char *p, size_t n, Encoding encoding, MenuText &out) {
    size_t i = 0;
    switch (encoding) {
    case Encoding::Latin1:
        for (; i < n && p[i]; ++i) out.put(p[i]);
        break;
    case Encoding::Utf8:
        while (i < n) {
            unsigned char b = p[i++];
            uint32_t cp;
            int more;
            if (b >= 0xF0) cp = b & 0x07, more = 3;
            else if (b >= 0xE0) cp = b & 0x0F, more = 2;
            else if (b >= 0xC0) cp = b & 0x1F, more = 1;
            else cp = b, more = 0;
            for (; more > 0 && i < n; --more) cp = (cp << 6) | (p[i++] & 0x3F);
            if (cp == 0) break;
            out.put(cp);
        }
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        bool little = encoding == Encoding::Utf16LE;
        if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) little = true, i = 2;
        else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) little = false, i = 2;
        auto unit = [&](size_t at) -> uint32_t {
            return little ? static_cast<uint32_t>(p[at] | (p[at + 1] << 8)) : static_cast<uint32_t>((p[at] << 8) | p[at + 1]);
        };
        while (i + 2 <= n) {
            uint32_t u = unit(i);
            i += 2;
            if (u == 0) break;
            if (u >= 0xD800 && u <= 0xDBFF && i + 2 <= n) {
                i += 2; // a pair names a code point beyond anything the menus draw
                out.put('?');
                continue;
            }
            out.put(u);
        }
        break;
    }
    }
}

// Fills an empty field from encoded text; a field that holds something already is left alone.
void fill(char *field, const unsigned char *p, size_t n, Encoding encoding) {
    if (field[0]) return;
    MenuText text;
    decode(p, n, encoding, text);
    text.finish(field);
}

void fill_text(char *field, const std::string &text) {
    fill(field, reinterpret_cast<const unsigned char *>(text.data()), text.size(), Encoding::Utf8);
}

uint32_t be32(const unsigned char *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t le32(const unsigned char *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint32_t synchsafe(const unsigned char *p) {
    return (uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) | (uint32_t(p[2] & 0x7F) << 7) | (p[3] & 0x7F);
}

// ---- ID3 --------------------------------------------------------------------------------------------------------

void id3_frame(const char *id, const unsigned char *data, size_t size, SongTags &tags) {
    char *field = nullptr;
    if (!std::strcmp(id, "TIT2") || !std::strcmp(id, "TT2")) field = tags.title;
    else if (!std::strcmp(id, "TPE1") || !std::strcmp(id, "TP1")) field = tags.artist;
    else if (!std::strcmp(id, "TALB") || !std::strcmp(id, "TAL")) field = tags.album;
    if (!field || size < 1) return;
    Encoding encoding = data[0] == 0   ? Encoding::Latin1
                        : data[0] == 1 ? Encoding::Utf16LE
                        : data[0] == 2 ? Encoding::Utf16BE
                                       : Encoding::Utf8;
    fill(field, data + 1, size - 1, encoding);
}

void read_id3v2(const unsigned char *p, size_t n, SongTags &tags) {
    if (n < 10 || std::memcmp(p, "ID3", 3) != 0) return;
    int version = p[3];
    if (version < 2 || version > 4) return;
    uint64_t end = std::min<uint64_t>(10 + uint64_t(synchsafe(p + 6)), n);
    uint64_t at = 10;
    if (version >= 3 && (p[5] & 0x40) && at + 4 <= end) {
        if (version == 4) at += synchsafe(p + 10);
        else at += 4 + uint64_t(be32(p + 10));
    }
    const uint64_t header = version == 2 ? 6 : 10;
    while (at + header <= end) {
        const unsigned char *f = p + at;
        if (f[0] == 0) break;
        char id[5] = {};
        uint64_t size;
        if (version == 2) {
            std::memcpy(id, f, 3);
            size = (uint64_t(f[3]) << 16) | (uint64_t(f[4]) << 8) | f[5];
        } else {
            std::memcpy(id, f, 4);
            size = version == 3 ? be32(f + 4) : synchsafe(f + 4);
        }
        if (size == 0 || at + header + size > end) break;
        id3_frame(id, f + header, static_cast<size_t>(size), tags);
        at += header + size;
    }
}

void read_id3v1(const unsigned char *p, size_t n, SongTags &tags) {
    if (n < 128) return;
    const unsigned char *block = p + n - 128;
    if (std::memcmp(block, "TAG", 3) != 0) return;
    fill(tags.title, block + 3, 30, Encoding::Latin1);
    fill(tags.artist, block + 33, 30, Encoding::Latin1);
    fill(tags.album, block + 63, 30, Encoding::Latin1);
}

// ---- Comments ---------------------------------------------------------------------------------------------------

void comment(const char *text, size_t length, SongTags &tags) {
    static const struct {
        const char *key;
        size_t field;
    } keys[] = {{"TITLE=", offsetof(SongTags, title)},
                {"ARTIST=", offsetof(SongTags, artist)},
                {"ALBUM=", offsetof(SongTags, album)}};
    for (const auto &k : keys) {
        size_t key_length = std::strlen(k.key);
        char *field = reinterpret_cast<char *>(&tags) + k.field;
        if (length <= key_length || field[0]) continue;
        bool match = true;
        for (size_t i = 0; i < key_length && match; ++i) {
            char c = text[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            match = c == k.key[i];
        }
        if (match)
            fill(field, reinterpret_cast<const unsigned char *>(text + key_length), length - key_length, Encoding::Utf8);
    }
}

void flac_metadata(void *user, drflac_metadata *metadata) {
    if (!metadata || metadata->type != DRFLAC_METADATA_BLOCK_TYPE_VORBIS_COMMENT) return;
    SongTags &tags = *static_cast<SongTags *>(user);
    drflac_vorbis_comment_iterator it;
    drflac_init_vorbis_comment_iterator(&it, metadata->data.vorbis_comment.commentCount,
                                        metadata->data.vorbis_comment.pComments);
    drflac_uint32 length = 0;
    while (const char *text = drflac_next_vorbis_comment(&it, &length)) comment(text, length, tags);
}

// The comments count whether or not the stream then opens: a cover picture that runs past the head fails the open
// after the comments before it were handed over.
void read_flac(const unsigned char *p, size_t n, SongTags &tags) {
    if (drflac *flac = drflac_open_memory_with_metadata(p, n, flac_metadata, &tags, nullptr)) drflac_close(flac);
}

// The first packets of an Ogg stream, joined from their pages' segments; false when the pages break off first.
// A packet is bounded by the bytes read, so a comment header holding cover art of some megabytes still counts.
bool ogg_packets(const unsigned char *p, size_t n, size_t want, std::vector<std::string> &out) {
    std::string packet;
    size_t at = 0;
    while (out.size() < want) {
        if (at + 27 > n || std::memcmp(p + at, "OggS", 4) != 0) return false;
        size_t segments = p[at + 26];
        size_t body = at + 27 + segments;
        if (body > n) return false;
        size_t next = body;
        for (size_t s = 0; s < segments; ++s) next += p[at + 27 + s];
        for (size_t s = 0; s < segments && out.size() < want; ++s) {
            size_t length = p[at + 27 + s];
            if (body + length > n) return false;
            packet.append(reinterpret_cast<const char *>(p + body), length);
            body += length;
            if (length < 255) {
                out.push_back(packet);
                packet.clear();
            }
        }
        at = next;
    }
    return true;
}

// The identification and comment headers as the Vorbis format has them. The decoder trusts the sizes in the
// comment header (a length near 4 GiB wraps its allocation and it writes past it), so only a stream whose headers
// hold together is handed to it.
bool ogg_headers_sound(const unsigned char *p, size_t n) {
    std::vector<std::string> packets;
    if (!ogg_packets(p, n, 2, packets)) return false;
    const std::string &id = packets[0], &comments = packets[1];
    auto u8 = [](const std::string &s, size_t i) { return static_cast<unsigned char>(s[i]); };
    if (id.size() < 30 || u8(id, 0) != 1 || id.compare(1, 6, "vorbis") != 0) return false;
    if (le32(reinterpret_cast<const unsigned char *>(id.data()) + 7) != 0 || u8(id, 11) == 0) return false;
    if (le32(reinterpret_cast<const unsigned char *>(id.data()) + 12) == 0) return false;
    int small = u8(id, 28) & 0x0F, large = u8(id, 28) >> 4;
    if (small < 6 || large > 13 || small > large || !(u8(id, 29) & 1)) return false;

    if (comments.size() < 7 || u8(comments, 0) != 3 || comments.compare(1, 6, "vorbis") != 0) return false;
    const unsigned char *c = reinterpret_cast<const unsigned char *>(comments.data());
    size_t at = 7, end = comments.size();
    auto take = [&](uint64_t count) {
        if (count > end - at) return false;
        at += static_cast<size_t>(count);
        return true;
    };
    if (end - at < 4) return false;
    uint32_t vendor = le32(c + at);
    at += 4;
    if (!take(vendor) || end - at < 4) return false;
    uint32_t count = le32(c + at);
    at += 4;
    if (count > (end - at) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (end - at < 4) return false;
        uint32_t length = le32(c + at);
        at += 4;
        if (!take(length)) return false;
    }
    return true;
}

void read_ogg(const unsigned char *p, size_t n, SongTags &tags) {
    if (n > static_cast<size_t>(INT32_MAX) || !ogg_headers_sound(p, n)) return;
    // The decoder works inside a buffer of our own: on some damaged headers it loses track of what it allocated
    // itself, and a fixed room also bounds what a hostile file can make it ask for. It copies every comment into
    // that room, so the room grows with the bytes read: cover art in a comment must not crowd out the title.
    const size_t size = k_ogg_room + std::min(n, k_ogg_room);
    std::unique_ptr<char[]> room(new char[size]);
    stb_vorbis_alloc alloc{room.get(), static_cast<int>(size)};
    int error = 0;
    stb_vorbis *vorbis = stb_vorbis_open_memory(p, static_cast<int>(n), &error, &alloc);
    if (!vorbis) return;
    stb_vorbis_comment comments = stb_vorbis_get_comment(vorbis);
    for (int i = 0; i < comments.comment_list_length; ++i)
        if (comments.comment_list[i]) comment(comments.comment_list[i], std::strlen(comments.comment_list[i]), tags);
    stb_vorbis_close(vorbis);
}

// ---- WAV --------------------------------------------------------------------------------------------------------

void read_info(const unsigned char *p, uint64_t at, uint64_t end, SongTags &tags) {
    while (at + 8 <= end) {
        uint64_t size = le32(p + at + 4);
        if (at + 8 + size > end) break;
        const unsigned char *id = p + at;
        char *field = !std::memcmp(id, "INAM", 4)   ? tags.title
                      : !std::memcmp(id, "IART", 4) ? tags.artist
                      : !std::memcmp(id, "IPRD", 4) ? tags.album
                                                    : nullptr;
        if (field) fill(field, p + at + 8, static_cast<size_t>(size), Encoding::Utf8);
        at += 8 + size + (size & 1);
    }
}

void read_wav(const unsigned char *p, size_t n, SongTags &tags) {
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return;
    uint64_t at = 12;
    while (at + 8 <= n) {
        uint64_t size = le32(p + at + 4);
        if (!std::memcmp(p + at, "LIST", 4) && at + 12 <= n && !std::memcmp(p + at + 8, "INFO", 4))
            read_info(p, at + 12, std::min<uint64_t>(at + 8 + size, n), tags);
        at += 8 + size + (size & 1);
    }
}

// ---- Names ------------------------------------------------------------------------------------------------------

void from_name(const std::string &path, SongTags &tags) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string stem = name.substr(0, 255);
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    std::string folder;
    if (slash != std::string::npos) {
        std::string parent = path.substr(0, slash);
        size_t up = parent.find_last_of("/\\");
        folder = (up == std::string::npos ? parent : parent.substr(up + 1)).substr(0, 255);
    }

    size_t dash = stem.find(" - ");
    if (dash != std::string::npos) {
        if (!tags.artist[0]) {
            fill_text(tags.artist, stem.substr(0, dash));
            fill_text(tags.title, stem.substr(dash + 3));
        }
    } else {
        // Judged on the name as written: "my_great-song" has no space, so its dashes part words too.
        bool spaced = stem.find(' ') != std::string::npos;
        std::replace(stem.begin(), stem.end(), '_', ' ');
        if (!spaced) std::replace(stem.begin(), stem.end(), '-', ' ');
    }
    fill_text(tags.title, stem);
    fill_text(tags.artist, "Unknown Artist");
    if (!folder.empty() && folder != "songs") fill_text(tags.album, folder);
    fill_text(tags.album, "Custom Songs");
}

std::string extension(const char *path) {
    std::string text = path ? path : "";
    size_t dot = text.rfind('.');
    size_t slash = text.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = text.substr(dot + 1);
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// ---- Reading ----------------------------------------------------------------------------------------------------

// The head (at most 4 MiB) and, for a longer file, its last 128 bytes; false when the file cannot be read so.
bool read_head_tail(const char *path, std::vector<unsigned char> &bytes) {
    fs::path file;
    try {
        file = fs::u8path(path);
    } catch (...) {
        return false;
    }
    if (file.native().size() > 1024) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    if (length <= 0 || uint64_t(length) >= (uint64_t(1) << 31)) return false;
    uint64_t head = std::min<uint64_t>(uint64_t(length), k_head_max);
    uint64_t tail = uint64_t(length) > head ? k_tail : 0;
    bytes.resize(static_cast<size_t>(head + tail));
    in.seekg(0, std::ios::beg);
    if (!in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(head))) return false;
    if (tail) {
        in.seekg(length - std::streamoff(tail), std::ios::beg);
        if (!in.read(reinterpret_cast<char *>(bytes.data() + head), static_cast<std::streamsize>(tail))) return false;
    }
    return true;
}

} // namespace

extern "C" {

int song_is_music_file(const char *path) {
    std::string ext = extension(path);
    return ext == "mp3" || ext == "flac" || ext == "ogg" || ext == "wav";
}

int song_read_tags_from(const char *path, const unsigned char *bytes, size_t size, SongTags *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes) size = 0;
    std::string ext = extension(path);
    try {
        if (ext == "mp3") {
            read_id3v2(bytes, size, *out);
            read_id3v1(bytes, size, *out);
        } else if (ext == "flac") {
            read_flac(bytes, size, *out);
        } else if (ext == "ogg") {
            read_ogg(bytes, size, *out);
        } else if (ext == "wav") {
            read_wav(bytes, size, *out);
        }
        from_name(path ? path : "", *out);
    } catch (...) {
        // Out of memory while reading the tags: what was found stays, and the name fills the rest.
    }
    return 1;
}

int song_read_tags(const char *path, SongTags *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!path) return 0;
    std::vector<unsigned char> bytes;
    try {
        if (!read_head_tail(path, bytes)) return 0;
    } catch (...) {
        return 0;
    }
    return song_read_tags_from(path, bytes.data(), bytes.size(), out);
}

} // extern "C"
