// The tag reader: title, artist and album of a music file, in plain ASCII the game's menus can draw. Only tags are
// read, nothing is decoded; whatever the tags leave empty comes from the file name and its folder.
//
//   Menu text    the code point rule and the Latin-1, UTF-8 and UTF-16 decoders that feed it
//   Head         the bytes the readers look at: a buffer already read, or a file read only where a reader looks
//   ID3          ID3v2 frames at the start of an MP3, the ID3v1 block at its end
//   Comments     Vorbis comments of FLAC (dr_flac) and Ogg Vorbis (stb_vorbis)
//   WAV          the LIST INFO chunk
//   Names        "Artist - Title" file names and the folder as the album
//   Reading      song_read_tags and the whole-head reading it stands for
//
// Tags sit at the start of a file (ID3v2, FLAC metadata, Ogg headers) or in its last 128 bytes (ID3v1). The readers
// see the file as one run of bytes, its first 4 MiB followed, for a longer file, by its last 128 bytes; over a file
// they read only the pieces they look at, so a song costs a few kilobytes however long its music is.
#include "song_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_os.h"
#include "ascii_case.h"
#include "paths.h"
#include "dr_flac.h"
#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

// In the decoder's own unit (cmake/stb_vorbis_impl.c): an open on the three headers alone.
extern "C" stb_vorbis *olvane_vorbis_open_headers(const unsigned char *data, int len, const stb_vorbis_alloc *alloc,
                                                  int *past_end);

namespace fs = std::filesystem;

namespace {

// ---- Menu text --------------------------------------------------------------------------------------------------

constexpr size_t k_field_max = 47;
constexpr uint64_t k_head_max = 4u * 1024u * 1024u;
constexpr uint64_t k_tail = 128;
constexpr size_t k_ogg_room = 4u * 1024u * 1024u;
// The least a file read asks for: a page, which holds most ID3v2 tags' text frames and FLAC comments whole.
constexpr size_t k_window = 4u * 1024u;

const char k_latin_table[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";

// Builds one field: code points in, at most 47 drawable ASCII characters out.
struct MenuText {
    char text[k_field_max + 1] = {};
    size_t length = 0;

    // Once full, nothing more can change the field: the decoders stop there.
    bool full() const { return length >= k_field_max; }
    void put(uint32_t cp) {
        if (cp < 0x20 && cp != '\t')
            return;
        if (length >= k_field_max)
            return;
        char c;
        if (cp >= 0x20 && cp <= 0x7E)
            c = static_cast<char>(cp);
        else if (cp >= 0xC0 && cp <= 0xFF)
            c = k_latin_table[cp - 0xC0];
        else if (cp == 0x2018 || cp == 0x2019 || cp == 0xB4 || cp == 0x2032)
            c = '\'';
        else if (cp == 0x201C || cp == 0x201D)
            c = '"';
        else if (cp == 0x2013 || cp == 0x2014)
            c = '-';
        else if (cp == 0x2026)
            c = '.';
        else if (cp == 0xA0 || cp == '\t')
            c = ' ';
        else
            c = '?';
        text[length++] = c;
    }
    // Trailing spaces, then leading ones, go; the result lands in `field` (48 bytes).
    void finish(char *field) const {
        size_t end = length;
        while (end > 0 && text[end - 1] == ' ')
            --end;
        size_t start = 0;
        while (start < end && text[start] == ' ')
            ++start;
        std::memcpy(field, text + start, end - start);
        field[end - start] = '\0';
    }
};

enum class Encoding { Latin1, Utf8, Utf16LE, Utf16BE };

void decode(const unsigned char *p, size_t n, Encoding encoding, MenuText &out) {
    size_t i = 0;
    switch (encoding) {
    case Encoding::Latin1:
        for (; i < n && p[i] && !out.full(); ++i)
            out.put(p[i]);
        break;
    case Encoding::Utf8:
        while (i < n && !out.full()) {
            unsigned char b = p[i++];
            uint32_t cp;
            int more;
            if (b >= 0xF0)
                cp = b & 0x07, more = 3;
            else if (b >= 0xE0)
                cp = b & 0x0F, more = 2;
            else if (b >= 0xC0)
                cp = b & 0x1F, more = 1;
            else
                cp = b, more = 0;
            for (; more > 0 && i < n; --more)
                cp = (cp << 6) | (p[i++] & 0x3F);
            if (cp == 0)
                break;
            out.put(cp);
        }
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        bool little = encoding == Encoding::Utf16LE;
        if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
            little = true, i = 2;
        else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
            little = false, i = 2;
        auto unit = [&](size_t at) -> uint32_t {
            return little ? static_cast<uint32_t>(p[at] | (p[at + 1] << 8))
                          : static_cast<uint32_t>((p[at] << 8) | p[at + 1]);
        };
        while (i + 2 <= n && !out.full()) {
            uint32_t u = unit(i);
            i += 2;
            if (u == 0)
                break;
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
    if (field[0])
        return;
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

// ---- Head -------------------------------------------------------------------------------------------------------

// The run of bytes the readers look at: the file's first 4 MiB and, for a longer file, its last 128 bytes right
// after them. Over memory it is a buffer already read; over a file, `at` reads the piece it is asked for (a window
// of at least 4 KiB) and nothing else, so the readers walk a tag the same way either way.
class Head {
public:
    Head(const unsigned char *bytes, size_t size) : memory_(bytes), size_(bytes ? size : 0) {}
    Head(uint64_t file_size, SongReadAt read, void *file)
        : read_(read), file_(file), file_size_(file_size), head_(std::min(file_size, k_head_max)),
          size_(head_ + (file_size > head_ ? k_tail : 0)) {}

    uint64_t size() const { return size_; }
    bool failed() const { return failed_; }

    // `n` bytes from `offset`, valid until the next call; null when they pass the end or the file cannot give them.
    // A read asks for at least `ahead` bytes, so that what comes next is likely read already.
    const unsigned char *at(uint64_t offset, size_t n, size_t ahead = k_window) {
        static const unsigned char none = 0;
        if (offset > size_ || n > size_ - offset)
            return nullptr;
        if (n == 0)
            return &none;
        if (memory_)
            return memory_ + offset;
        if (offset < start_ || offset - start_ + n > window_.size()) {
            if (failed_ || !fill(offset, std::max(n, ahead)))
                return nullptr;
        }
        return window_.data() + (offset - start_);
    }

private:
    bool fill(uint64_t offset, size_t n) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
        window_.resize(want);
        start_ = offset;
        // Up to the head's end from the file's start, past it from the file's last 128 bytes.
        for (uint64_t at = offset, end = offset + want; at < end;) {
            const bool in_head = at < head_;
            const uint64_t from = in_head ? at : file_size_ - k_tail + (at - head_);
            const uint64_t stop = in_head ? std::min(end, head_) : end;
            const size_t count = static_cast<size_t>(stop - at);
            if (read_(file_, from, window_.data() + (at - offset), count) != static_cast<long long>(count)) {
                failed_ = true;
                window_.clear();
                return false;
            }
            at = stop;
        }
        return true;
    }

    const unsigned char *memory_ = nullptr;
    SongReadAt read_ = nullptr;
    void *file_ = nullptr;
    uint64_t file_size_ = 0, head_ = 0, size_ = 0;
    std::vector<unsigned char> window_;
    uint64_t start_ = 0;
    bool failed_ = false;
};

// ---- ID3 --------------------------------------------------------------------------------------------------------

// The field a frame fills by its id ("TIT2" or "TT2" the title, ...); null for every other frame.
char *id3_field(const unsigned char *frame, int version, SongTags &tags) {
    char id[5] = {};
    std::memcpy(id, frame, version == 2 ? 3 : 4);
    if (!std::strcmp(id, "TIT2") || !std::strcmp(id, "TT2"))
        return tags.title;
    if (!std::strcmp(id, "TPE1") || !std::strcmp(id, "TP1"))
        return tags.artist;
    if (!std::strcmp(id, "TALB") || !std::strcmp(id, "TAL"))
        return tags.album;
    return nullptr;
}

// A text frame's body: its encoding byte, then the text.
void id3_text(char *field, const unsigned char *data, size_t size) {
    Encoding encoding = data[0] == 0   ? Encoding::Latin1
                        : data[0] == 1 ? Encoding::Utf16LE
                        : data[0] == 2 ? Encoding::Utf16BE
                                       : Encoding::Utf8;
    fill(field, data + 1, size - 1, encoding);
}

// Frame headers are walked one by one; only the bodies of the three text frames are looked at, so a cover picture
// in the tag is stepped over, not read.
void read_id3v2(Head &head, SongTags &tags) {
    const unsigned char *p = head.size() >= 10 ? head.at(0, 10) : nullptr;
    if (!p || std::memcmp(p, "ID3", 3) != 0)
        return;
    const int version = p[3];
    if (version < 2 || version > 4)
        return;
    const bool extended = (p[5] & 0x40) != 0;
    const uint64_t end = std::min<uint64_t>(10 + uint64_t(synchsafe(p + 6)), head.size());
    uint64_t at = 10;
    if (version >= 3 && extended && at + 4 <= end) {
        const unsigned char *e = head.at(10, 4);
        if (!e)
            return;
        if (version == 4)
            at += synchsafe(e);
        else
            at += 4 + uint64_t(be32(e));
    }
    const uint64_t header = version == 2 ? 6 : 10;
    while (at + header <= end) {
        const unsigned char *f = head.at(at, static_cast<size_t>(header));
        if (!f || f[0] == 0)
            break;
        uint64_t size;
        if (version == 2)
            size = (uint64_t(f[3]) << 16) | (uint64_t(f[4]) << 8) | f[5];
        else
            size = version == 3 ? be32(f + 4) : synchsafe(f + 4);
        if (size == 0 || at + header + size > end)
            break;
        char *field = id3_field(f, version, tags);
        if (field && !field[0]) {
            const unsigned char *body = head.at(at + header, static_cast<size_t>(size));
            if (!body)
                break;
            id3_text(field, body, static_cast<size_t>(size));
        }
        at += header + size;
    }
}

void read_id3v1(Head &head, SongTags &tags) {
    if (head.size() < 128)
        return;
    const unsigned char *block = head.at(head.size() - 128, 128);
    if (!block || std::memcmp(block, "TAG", 3) != 0)
        return;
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
        if (length <= key_length || field[0])
            continue;
        if (app::starts_ignoring_case(std::string_view(text, length), k.key))
            fill(field, reinterpret_cast<const unsigned char *>(text + key_length), length - key_length,
                 Encoding::Utf8);
    }
}

// What dr_flac reads a file's head through, answering as its own reader of a buffer of the head's size does; the
// comments go straight into the tags.
struct FlacStream {
    Head *head;
    uint64_t cursor;
    SongTags *tags;
};

size_t flac_read(void *user, void *out, size_t n) {
    FlacStream &s = *static_cast<FlacStream *>(user);
    n = static_cast<size_t>(std::min<uint64_t>(n, s.head->size() - s.cursor));
    const unsigned char *p = n ? s.head->at(s.cursor, n) : nullptr;
    if (!p)
        return 0;
    std::memcpy(out, p, n);
    s.cursor += n;
    return n;
}

drflac_bool32 flac_seek(void *user, int offset, drflac_seek_origin origin) {
    FlacStream &s = *static_cast<FlacStream *>(user);
    int64_t base = origin == DRFLAC_SEEK_SET   ? 0
                   : origin == DRFLAC_SEEK_CUR ? static_cast<int64_t>(s.cursor)
                                               : static_cast<int64_t>(s.head->size());
    int64_t to = base + offset;
    if (to < 0 || static_cast<uint64_t>(to) > s.head->size())
        return DRFLAC_FALSE;
    s.cursor = static_cast<uint64_t>(to);
    return DRFLAC_TRUE;
}

drflac_bool32 flac_tell(void *user, drflac_int64 *cursor) {
    *cursor = static_cast<drflac_int64>(static_cast<FlacStream *>(user)->cursor);
    return DRFLAC_TRUE;
}

void flac_metadata(void *user, drflac_metadata *metadata) {
    if (!metadata || metadata->type != DRFLAC_METADATA_BLOCK_TYPE_VORBIS_COMMENT)
        return;
    SongTags &tags = *static_cast<FlacStream *>(user)->tags;
    drflac_vorbis_comment_iterator it;
    drflac_init_vorbis_comment_iterator(&it, metadata->data.vorbis_comment.commentCount,
                                        metadata->data.vorbis_comment.pComments);
    drflac_uint32 length = 0;
    while (const char *text = drflac_next_vorbis_comment(&it, &length))
        comment(text, length, tags);
}

// The comments count whether or not the stream then opens: a cover picture that runs past the head fails the open
// after the comments before it were handed over.
void read_flac(const unsigned char *p, size_t n, SongTags &tags) {
    FlacStream stream{nullptr, 0, &tags};
    if (drflac *flac = drflac_open_memory_with_metadata(p, n, flac_metadata, &stream, nullptr))
        drflac_close(flac);
}

void read_flac(Head &head, SongTags &tags) {
    FlacStream stream{&head, 0, &tags};
    if (drflac *flac = drflac_open_with_metadata(flac_read, flac_seek, flac_tell, flac_metadata, &stream, nullptr))
        drflac_close(flac);
}

// The first packets of an Ogg stream, joined from their pages' segments; false when the pages break off first.
// A packet is bounded by the bytes read, so a comment header holding cover art of some megabytes still counts.
bool ogg_packets(const unsigned char *p, size_t n, size_t want, std::vector<std::string> &out) {
    std::string packet;
    size_t at = 0;
    while (out.size() < want) {
        if (at + 27 > n || std::memcmp(p + at, "OggS", 4) != 0)
            return false;
        size_t segments = p[at + 26];
        size_t body = at + 27 + segments;
        if (body > n)
            return false;
        size_t next = body;
        for (size_t s = 0; s < segments; ++s)
            next += p[at + 27 + s];
        for (size_t s = 0; s < segments && out.size() < want; ++s) {
            size_t length = p[at + 27 + s];
            if (body + length > n)
                return false;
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
    if (!ogg_packets(p, n, 2, packets))
        return false;
    const std::string &id = packets[0], &comments = packets[1];
    auto u8 = [](const std::string &s, size_t i) { return static_cast<unsigned char>(s[i]); };
    if (id.size() < 30 || u8(id, 0) != 1 || id.compare(1, 6, "vorbis") != 0)
        return false;
    if (le32(reinterpret_cast<const unsigned char *>(id.data()) + 7) != 0 || u8(id, 11) == 0)
        return false;
    if (le32(reinterpret_cast<const unsigned char *>(id.data()) + 12) == 0)
        return false;
    int small = u8(id, 28) & 0x0F, large = u8(id, 28) >> 4;
    if (small < 6 || large > 13 || small > large || !(u8(id, 29) & 1))
        return false;

    if (comments.size() < 7 || u8(comments, 0) != 3 || comments.compare(1, 6, "vorbis") != 0)
        return false;
    const unsigned char *c = reinterpret_cast<const unsigned char *>(comments.data());
    size_t at = 7, end = comments.size();
    auto take = [&](uint64_t count) {
        if (count > end - at)
            return false;
        at += static_cast<size_t>(count);
        return true;
    };
    if (end - at < 4)
        return false;
    uint32_t vendor = le32(c + at);
    at += 4;
    if (!take(vendor) || end - at < 4)
        return false;
    uint32_t count = le32(c + at);
    at += 4;
    if (count > (end - at) / 4)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (end - at < 4)
            return false;
        uint32_t length = le32(c + at);
        at += 4;
        if (!take(length))
            return false;
    }
    return true;
}

// The decoder works inside a buffer of our own: on some damaged headers it loses track of what it allocated itself,
// and a fixed room also bounds what a hostile file can make it ask for. It copies every comment into that room, so
// the room grows with the head: cover art in a comment must not crowd out the title. The room is sized by the whole
// head even when fewer bytes are handed over, so the decoder runs out of room exactly where it would on the head.
struct OggRoom {
    std::unique_ptr<char[]> bytes;
    stb_vorbis_alloc alloc;
    explicit OggRoom(uint64_t head) {
        const size_t size = k_ogg_room + static_cast<size_t>(std::min<uint64_t>(head, k_ogg_room));
        bytes.reset(new char[size]);
        alloc = {bytes.get(), static_cast<int>(size)};
    }
};

void ogg_comments(stb_vorbis *vorbis, SongTags &tags) {
    stb_vorbis_comment comments = stb_vorbis_get_comment(vorbis);
    for (int i = 0; i < comments.comment_list_length; ++i)
        if (comments.comment_list[i])
            comment(comments.comment_list[i], std::strlen(comments.comment_list[i]), tags);
    stb_vorbis_close(vorbis);
}

void read_ogg(const unsigned char *p, size_t n, SongTags &tags) {
    if (n > static_cast<size_t>(INT32_MAX) || !ogg_headers_sound(p, n))
        return;
    OggRoom room(n);
    int error = 0;
    if (stb_vorbis *vorbis = stb_vorbis_open_memory(p, static_cast<int>(n), &error, &room.alloc))
        ogg_comments(vorbis, tags);
}

// Where the page that ends the third packet (the setup header) ends; the head's end when the pages break off first.
uint64_t ogg_headers_end(Head &head) {
    int ended = 0;
    for (uint64_t at = 0; at + 27 <= head.size();) {
        // Past the first window, a page of cover art in the comments is stepped over by its header alone.
        const size_t ahead = at < k_window ? k_window : 27 + 255;
        const unsigned char *page = head.at(at, 27, ahead);
        if (!page || std::memcmp(page, "OggS", 4) != 0)
            break;
        const size_t segments = page[26];
        const unsigned char *lacing = head.at(at + 27, segments, ahead);
        if (!lacing)
            break;
        uint64_t next = at + 27 + segments;
        for (size_t s = 0; s < segments; ++s) {
            next += lacing[s];
            if (lacing[s] < 255)
                ++ended;
        }
        if (next > head.size())
            break;
        if (ended >= 3)
            return next;
        at = next;
    }
    return head.size();
}

// The pages of the three headers are handed over, not the head: the decoder then sets itself up without decoding any
// music. When it looks past them (a damaged stream) the whole head is handed over instead, as it would have been.
void read_ogg(Head &head, SongTags &tags) {
    const uint64_t cut = ogg_headers_end(head);
    for (uint64_t length : {cut, head.size()}) {
        const unsigned char *p = head.at(0, static_cast<size_t>(length));
        if (!p || !ogg_headers_sound(p, static_cast<size_t>(length)))
            return;
        OggRoom room(head.size());
        int past_end = 0;
        stb_vorbis *vorbis = olvane_vorbis_open_headers(p, static_cast<int>(length), &room.alloc, &past_end);
        if (past_end && length < head.size()) {
            if (vorbis)
                stb_vorbis_close(vorbis);
            continue;
        }
        if (vorbis)
            ogg_comments(vorbis, tags);
        return;
    }
}

// ---- WAV --------------------------------------------------------------------------------------------------------

void read_info(Head &head, uint64_t at, uint64_t end, SongTags &tags) {
    while (at + 8 <= end) {
        const unsigned char *c = head.at(at, 8);
        if (!c)
            return;
        uint64_t size = le32(c + 4);
        if (at + 8 + size > end)
            break;
        char *field = !std::memcmp(c, "INAM", 4)   ? tags.title
                      : !std::memcmp(c, "IART", 4) ? tags.artist
                      : !std::memcmp(c, "IPRD", 4) ? tags.album
                                                   : nullptr;
        if (field && !field[0]) {
            const unsigned char *text = head.at(at + 8, static_cast<size_t>(size));
            if (!text)
                return;
            fill(field, text, static_cast<size_t>(size), Encoding::Utf8);
        }
        at += 8 + size + (size & 1);
    }
}

// Chunk headers are walked one by one: the music's own chunk is stepped over, not read.
void read_wav(Head &head, SongTags &tags) {
    const uint64_t n = head.size();
    const unsigned char *p = n >= 12 ? head.at(0, 12) : nullptr;
    if (!p || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return;
    uint64_t at = 12;
    while (at + 8 <= n) {
        const unsigned char *c = head.at(at, 8);
        if (!c)
            return;
        const uint64_t size = le32(c + 4);
        if (!std::memcmp(c, "LIST", 4) && at + 12 <= n) {
            const unsigned char *kind = head.at(at + 8, 4);
            if (!kind)
                return;
            if (!std::memcmp(kind, "INFO", 4))
                read_info(head, at + 12, std::min<uint64_t>(at + 8 + size, n), tags);
        }
        at += 8 + size + (size & 1);
    }
}

// ---- Names ------------------------------------------------------------------------------------------------------

void from_name(const std::string &path, SongTags &tags) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string stem = name.substr(0, 255);
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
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
        if (!spaced)
            std::replace(stem.begin(), stem.end(), '-', ' ');
    }
    fill_text(tags.title, stem);
    fill_text(tags.artist, "Unknown Artist");
    if (!folder.empty() && folder != "songs")
        fill_text(tags.album, folder);
    fill_text(tags.album, "Custom Songs");
}

std::string extension(const char *path) {
    std::string text = path ? path : "";
    size_t dot = text.rfind('.');
    size_t slash = text.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return app::ascii_lowered(text.substr(dot + 1));
}

// ---- Reading ----------------------------------------------------------------------------------------------------

enum class Kind { Mp3, Flac, Ogg, Wav, Other };

Kind kind_of(const char *path) {
    std::string ext = extension(path);
    return ext == "mp3"    ? Kind::Mp3
           : ext == "flac" ? Kind::Flac
           : ext == "ogg"  ? Kind::Ogg
           : ext == "wav"  ? Kind::Wav
                           : Kind::Other;
}

// A file opened for the readers; false when it cannot be, or when its length rules it out (empty, 2 GiB or more).
bool open_song(const char *path, app::os::InFile *file) {
    if (!path)
        return false;
    const fs::path name = app::path_of(path);
    if (name.empty() || name.native().size() > 1024 || !app::os::open_in(name, file))
        return false;
    if (file->size == 0 || file->size >= (uint64_t(1) << 31)) {
        app::os::close_in(*file);
        return false;
    }
    return true;
}

long long read_open_file(void *file, unsigned long long offset, void *out, size_t size) {
    std::string bytes;
    if (!app::os::read_in(*static_cast<app::os::InFile *>(file), offset, size, &bytes))
        return -1;
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<long long>(bytes.size());
}

} // namespace

extern "C" {

int song_is_music_file(const char *path) { return kind_of(path) != Kind::Other; }

int song_read_tags_from(const char *path, const unsigned char *bytes, size_t size, SongTags *out) {
    if (!out)
        return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes)
        size = 0;
    Head head(bytes, size);
    try {
        switch (kind_of(path)) {
        case Kind::Mp3:
            read_id3v2(head, *out);
            read_id3v1(head, *out);
            break;
        case Kind::Flac: read_flac(bytes, size, *out); break;
        case Kind::Ogg: read_ogg(bytes, size, *out); break;
        case Kind::Wav: read_wav(head, *out); break;
        case Kind::Other: break;
        }
        from_name(path ? path : "", *out);
    } catch (...) {
        // Out of memory while reading the tags: what was found stays, and the name fills the rest.
    }
    return 1;
}

int song_read_tags_at(const char *path, unsigned long long size, SongReadAt read, void *file, SongTags *out) {
    if (!out)
        return 0;
    std::memset(out, 0, sizeof *out);
    if (!read || size == 0 || size >= (1ull << 31))
        return 0;
    Head head(size, read, file);
    try {
        switch (kind_of(path)) {
        case Kind::Mp3:
            read_id3v2(head, *out);
            read_id3v1(head, *out);
            break;
        case Kind::Flac: read_flac(head, *out); break;
        case Kind::Ogg: read_ogg(head, *out); break;
        case Kind::Wav: read_wav(head, *out); break;
        case Kind::Other: break;
        }
        if (!head.failed())
            from_name(path ? path : "", *out);
    } catch (...) {
        // As above.
    }
    if (head.failed()) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    return 1;
}

int song_read_tags(const char *path, SongTags *out) {
    if (!out)
        return 0;
    std::memset(out, 0, sizeof *out);
    app::os::InFile file;
    if (!open_song(path, &file))
        return 0;
    int read = song_read_tags_at(path, file.size, read_open_file, &file, out);
    app::os::close_in(file);
    return read;
}

int song_read_tags_whole(const char *path, SongTags *out) {
    if (!out)
        return 0;
    std::memset(out, 0, sizeof *out);
    app::os::InFile file;
    if (!open_song(path, &file))
        return 0;
    const uint64_t head = std::min<uint64_t>(file.size, k_head_max);
    std::string bytes, tail;
    bool read = false;
    try {
        bytes.reserve(static_cast<size_t>(head + k_tail));
        read =
            app::os::read_in(file, 0, static_cast<size_t>(head), &bytes) && bytes.size() == head &&
            (file.size == head || (app::os::read_in(file, file.size - k_tail, k_tail, &tail) && tail.size() == k_tail));
        bytes += tail;
    } catch (...) {
        read = false;
    }
    app::os::close_in(file);
    if (!read)
        return 0;
    return song_read_tags_from(path, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), out);
}

} // extern "C"
