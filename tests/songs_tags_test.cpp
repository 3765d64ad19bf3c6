// The song tag reader: ID3v2/ID3v1 in MP3, Vorbis comments in FLAC and Ogg, LIST INFO in WAV, the menu text rule,
// and the names that fill what the tags leave empty. Tags are built byte by byte here; the Ogg files are generated
// header-only streams in the fixtures (tests/fixtures/songs/make_ogg.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "song_library.h"
#include "test_support.h"

namespace fs = std::filesystem;
using olvane_test::write_file;

namespace {

// ---- Byte builders -------------------------------------------------------------------------------------------------

std::string be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string synchsafe(uint32_t v) {
    return {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
}

// An ID3v2 frame of version 3 or 4: the id, the size, two flag bytes, then an encoding byte and the text.
std::string frame(int version, const std::string &id, char encoding, const std::string &text) {
    std::string body = std::string(1, encoding) + text;
    return id + (version == 4 ? synchsafe(uint32_t(body.size())) : be32(uint32_t(body.size()))) +
           std::string(2, '\0') + body;
}
std::string frame22(const std::string &id, char encoding, const std::string &text) {
    std::string body = std::string(1, encoding) + text;
    uint32_t n = uint32_t(body.size());
    return id + std::string{char(n >> 16), char(n >> 8), char(n)} + body;
}
std::string id3v2(int version, const std::string &frames, char flags = 0, const std::string &extended = "") {
    std::string body = extended + frames;
    return std::string("ID3") + char(version) + '\0' + flags + synchsafe(uint32_t(body.size())) + body;
}
std::string field30(const std::string &text) {
    std::string out = text.substr(0, 30);
    out.resize(30, '\0');
    return out;
}
std::string id3v1(const std::string &title, const std::string &artist, const std::string &album) {
    std::string block = "TAG" + field30(title) + field30(artist) + field30(album);
    block.resize(128, '\0');
    return block;
}
std::string utf16le_bom(const std::u16string &text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) out += {char(c & 0xFF), char(c >> 8)};
    return out;
}

std::string vorbis_comment_block(const std::vector<std::string> &comments) {
    std::string vc = le32(6) + "tester" + le32(uint32_t(comments.size()));
    for (const std::string &c : comments) vc += le32(uint32_t(c.size())) + c;
    return vc;
}
// A cover picture block's body with `size` bytes of picture.
std::string picture_block(size_t size) {
    return be32(3) + be32(10) + "image/jpeg" + be32(5) + "Cover" + be32(600) + be32(600) + be32(24) + be32(0) +
           be32(uint32_t(size)) + std::string(size, '\x5A');
}
// A FLAC stream: STREAMINFO, then the blocks (type, body) in order, the last one marked so.
std::string flac_blocks(const std::vector<std::pair<int, std::string>> &blocks) {
    std::string info;
    info += std::string{0x10, 0x00, 0x10, 0x00}; // block sizes 4096
    info += std::string(6, '\0');                // frame sizes unknown
    // 44100 Hz, 2 channels, 16 bits, no sample count.
    uint64_t packed = (uint64_t(44100) << 44) | (uint64_t(1) << 41) | (uint64_t(15) << 36);
    for (int i = 7; i >= 0; --i) info += char(packed >> (i * 8));
    info += std::string(16, '\0');
    auto block = [](int type, bool last, const std::string &body) {
        uint32_t n = uint32_t(body.size());
        return std::string{char((last ? 0x80 : 0) | type), char(n >> 16), char(n >> 8), char(n)} + body;
    };
    std::string out = "fLaC" + block(0, blocks.empty(), info);
    for (size_t i = 0; i < blocks.size(); ++i) out += block(blocks[i].first, i + 1 == blocks.size(), blocks[i].second);
    return out;
}
std::string flac(const std::vector<std::string> &comments) {
    return flac_blocks({{4, vorbis_comment_block(comments)}});
}

std::string wav(const std::string &info_chunks, const std::string &before = "") {
    std::string list = "LIST" + le32(uint32_t(4 + info_chunks.size())) + "INFO" + info_chunks;
    std::string body = "WAVE" + before + list;
    return "RIFF" + le32(uint32_t(body.size())) + body;
}
std::string sub_chunk(const std::string &id, const std::string &text) {
    std::string out = id + le32(uint32_t(text.size())) + text;
    if (text.size() & 1) out += '\0';
    return out;
}

// The packets of an Ogg stream's pages, joined from their segments.
std::vector<std::string> ogg_packets_of(const std::string &stream) {
    std::vector<std::string> packets;
    std::string packet;
    for (size_t at = 0; at + 27 <= stream.size();) {
        size_t segments = uint8_t(stream[at + 26]);
        size_t body = at + 27 + segments;
        for (size_t s = 0; s < segments; ++s) {
            size_t length = uint8_t(stream[at + 27 + s]);
            packet += stream.substr(body, length);
            body += length;
            if (length < 255) packets.push_back(packet), packet.clear();
        }
        at = body;
    }
    return packets;
}

uint32_t ogg_crc(const std::string &page) {
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Pages for the packets, the first alone on its page as the format wants, each page with its checksum.
std::string ogg_stream(const std::vector<std::string> &packets) {
    std::vector<std::vector<std::string>> pages = {{packets.at(0)}, {}};
    for (size_t i = 1; i < packets.size(); ++i) pages.back().push_back(packets[i]);
    std::string out;
    uint32_t sequence = 0;
    for (const std::vector<std::string> &on_page : pages) {
        std::string lacing, body;
        bool continued = false, ended = false; // the page goes on with a packet / a packet ends on it
        auto flush = [&]() {
            std::string page = std::string("OggS") + '\0' + char(sequence == 0 ? 2 : continued ? 1 : 0);
            page += std::string(8, ended ? '\0' : '\xFF'); // no granule position when no packet ends here
            page += le32(77) + le32(sequence++) + le32(0) + char(lacing.size()) + lacing + body;
            page.replace(22, 4, le32(ogg_crc(page)));
            out += page;
            lacing.clear();
            body.clear();
            ended = false;
        };
        for (const std::string &packet : on_page) {
            for (size_t at = 0;; at += 255) {
                if (lacing.size() == 255) {
                    flush();
                    continued = at > 0;
                }
                size_t length = std::min<size_t>(255, packet.size() - at);
                lacing += char(length);
                body += packet.substr(at, length);
                if (length < 255) break;
            }
            ended = true;
        }
        flush();
    }
    return out;
}

std::string vorbis_comments(const std::vector<std::string> &comments) {
    std::string packet = "\x03vorbis" + le32(4) + "test" + le32(uint32_t(comments.size()));
    for (const std::string &c : comments) packet += le32(uint32_t(c.size())) + c;
    return packet + '\x01';
}

struct Tags {
    std::string title, artist, album;
};

Tags read_bytes(const std::string &path, const std::string &bytes) {
    SongTags tags;
    EXPECT_EQ(song_read_tags_from(path.c_str(), reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                                  &tags),
              1);
    return {tags.title, tags.artist, tags.album};
}

} // namespace

// ---- Kinds of file -----------------------------------------------------------------------------------------------------

TEST(SongTags, MusicFilesByExtension) {
    const struct {
        const char *path;
        int music;
    } cases[] = {
        {"track.MP3", 1},        {"a/b/c.flac", 1},    {"x.Ogg", 1},        {"C:\\m\\y.wav", 1},
        {"folder.mp3\\track", 0}, {"folder.mp3/track", 0}, {"song.mp4", 0}, {"mp3", 0},
        {"song.", 0},            {"", 0},              {"a.flac.txt", 0},   {".ogg", 1},
    };
    for (const auto &c : cases) EXPECT_EQ(song_is_music_file(c.path), c.music) << c.path;
    EXPECT_EQ(song_is_music_file(nullptr), 0);
}

// ---- Names ---------------------------------------------------------------------------------------------------------------

TEST(SongTags, UntaggedFilesAreNamedFromTheFileAndFolder) {
    const struct {
        const char *path;
        const char *title, *artist, *album;
    } cases[] = {
        {"/d/songs/Some Artist - Some Song.mp3", "Some Song", "Some Artist", "Custom Songs"},
        {"/d/songs/my_great-song.flac", "my great song", "Unknown Artist", "Custom Songs"},
        {"/d/songs/My Song-2.ogg", "My Song-2", "Unknown Artist", "Custom Songs"},
        {"C:\\Music\\Live Album\\A - B - C.wav", "B - C", "A", "Live Album"},
        {"bare.mp3", "bare", "Unknown Artist", "Custom Songs"},
        {"/d/Songs/x.mp3", "x", "Unknown Artist", "Songs"}, // only "songs" exactly is the default folder
        {"/d/songs/ - .mp3", "-", "Unknown Artist", "Custom Songs"},
        {"/d/songs/Caf\xC3\xA9 \xE2\x80\x93 Live.mp3", "Cafe - Live", "Unknown Artist", "Custom Songs"},
    };
    for (const auto &c : cases) {
        Tags t = read_bytes(c.path, "no tags here");
        EXPECT_EQ(t.title, c.title) << c.path;
        EXPECT_EQ(t.artist, c.artist) << c.path;
        EXPECT_EQ(t.album, c.album) << c.path;
    }
}

// ---- Menu text -----------------------------------------------------------------------------------------------------------

TEST(SongTags, TextIsMadeDrawableAndCut) {
    const struct {
        std::string text; // UTF-8, as an ID3v2.4 frame
        const char *shown;
    } cases[] = {
        {"  Plain  ", "Plain"},
        {std::string(60, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {std::string(46, 'y') + "   z", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"}, // cut, then trimmed
        {"\xC3\x80\xC3\x97\xC3\xBF", "Axy"},                        // the Latin-1 table
        {"\xE2\x80\x98q\xE2\x80\x99 \xE2\x80\x9C" "d\xE2\x80\x9D", "'q' \"d\""},
        {"a\tb\x01" "c", "a bc"},                                      // tab is a space, other controls go
        {"\xE6\x97\xA5\xF0\x9F\x8E\xB5", "??"},                        // beyond what the menus draw
        {std::string("ab\0cd", 5), "ab"},                               // a zero ends the text
        {"\xC2\xA0" "x\xC2\xA0", "x"},                                  // no-break spaces trim as spaces
    };
    for (const auto &c : cases) {
        Tags t = read_bytes("/s/f.mp3", id3v2(4, frame(4, "TIT2", 3, c.text)));
        EXPECT_EQ(t.title, c.shown) << c.text;
    }
}

TEST(SongTags, Id3v2Utf16WithByteOrderMark) {
    std::string title = utf16le_bom(u"Caf\u00E9 \u2013 Live\u2026");
    EXPECT_EQ(read_bytes("/s/f.mp3", id3v2(3, frame(3, "TIT2", 1, title))).title, "Cafe - Live.");
    // Encoding 2 is big-endian; a surrogate pair is one unknown character.
    std::string be = std::string("\0A\xD8\x3C\xDF\xB5\0B", 8);
    EXPECT_EQ(read_bytes("/s/f.mp3", id3v2(4, frame(4, "TPE1", 2, be))).artist, "A?B");
    // Encoding 1 without a mark is little-endian.
    EXPECT_EQ(read_bytes("/s/f.mp3", id3v2(3, frame(3, "TALB", 1, std::string("H\0i\0", 4)))).album, "Hi");
}

// ---- ID3 -----------------------------------------------------------------------------------------------------------------

TEST(SongTags, Id3VersionsAndSources) {
    std::string v1 = id3v1("Old Title", "Old Artist", "Old Album");
    // ID3v1 alone fills all three.
    Tags alone = read_bytes("/s/x.mp3", std::string(200, '\0') + v1);
    EXPECT_EQ(alone.title, "Old Title");
    EXPECT_EQ(alone.artist, "Old Artist");
    EXPECT_EQ(alone.album, "Old Album");
    // ID3v2 wins where it has a field; ID3v1 fills what it lacks.
    Tags both = read_bytes("/s/x.mp3", id3v2(3, frame(3, "TPE1", 0, "New Artist")) + std::string(50, '\0') + v1);
    EXPECT_EQ(both.artist, "New Artist");
    EXPECT_EQ(both.title, "Old Title");
    EXPECT_EQ(both.album, "Old Album");
    // Version 2's three-letter frames.
    Tags v22 = read_bytes("/s/x.mp3", id3v2(2, frame22("TT2", 0, "Short") + frame22("TP1", 3, "Ids") +
                                                   frame22("TAL", 0, "Two")));
    EXPECT_EQ(v22.title, "Short");
    EXPECT_EQ(v22.artist, "Ids");
    EXPECT_EQ(v22.album, "Two");
    // Extended headers: version 4 by its synchsafe size (itself included), version 3 by 4 + its size.
    Tags ext4 = read_bytes("/s/x.mp3", id3v2(4, frame(4, "TIT2", 3, "Four"), 0x40, synchsafe(6) + std::string("\x01\x00", 2)));
    EXPECT_EQ(ext4.title, "Four");
    Tags ext3 = read_bytes("/s/x.mp3", id3v2(3, frame(3, "TIT2", 3, "Three"), 0x40, be32(6) + std::string(6, '\0')));
    EXPECT_EQ(ext3.title, "Three");
    // Latin-1 frames and ID3v1 blocks read bytes as code points.
    EXPECT_EQ(read_bytes("/s/x.mp3", id3v2(3, frame(3, "TIT2", 0, "Caf\xE9"))).title, "Cafe");
    // An unknown major version is no ID3v2 tag.
    EXPECT_EQ(read_bytes("/s/x.mp3", id3v2(5, frame(4, "TIT2", 3, "Five"))).title, "x");
}

TEST(SongTags, DamagedFramesEndTheWalk) {
    std::string good = frame(3, "TPE1", 3, "Kept");
    // A frame that passes the tag's end stops the walk; the frames before it count.
    std::string tag = id3v2(3, good + "TIT2" + be32(1000) + std::string(2, '\0') + "\x03Lost");
    Tags t = read_bytes("/s/Name.mp3", tag);
    EXPECT_EQ(t.artist, "Kept");
    EXPECT_EQ(t.title, "Name");
    // A zero-sized frame stops it too.
    Tags z = read_bytes("/s/Name.mp3", id3v2(3, "TXXX" + be32(0) + std::string(2, '\0') + good));
    EXPECT_EQ(z.artist, "Unknown Artist");
    // A tag size past the buffer is cut to the buffer; a truncated header reads nothing.
    std::string cut = id3v2(3, good);
    cut[9] = 0x7F;
    EXPECT_EQ(read_bytes("/s/Name.mp3", cut).artist, "Kept");
    EXPECT_EQ(read_bytes("/s/Name.mp3", "ID3\x03").title, "Name");
}

// ---- Comments ------------------------------------------------------------------------------------------------------------

TEST(SongTags, FlacCommentsMatchTheirKeyInAnyCase) {
    Tags t = read_bytes("/s/songs/file.flac", flac({"title=Foo", "Artist=Bar", "ALBUM=Baz", "ALBUM=Second"}));
    EXPECT_EQ(t.title, "Foo");
    EXPECT_EQ(t.artist, "Bar");
    EXPECT_EQ(t.album, "Baz");
    Tags empty = read_bytes("/s/songs/A - B.flac", flac({"TITLE=", "TITLEX=no", "ALBUM=\xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(empty.title, "B");
    EXPECT_EQ(empty.artist, "A");
    EXPECT_EQ(empty.album, "ete");
    // Not a FLAC stream: only the name.
    EXPECT_EQ(read_bytes("/s/songs/file.flac", "fLaC junk").title, "file");
}

// Taggers write the comments before the cover: a cover that runs past the 4 MiB head fails the stream's open, not
// the comments read before it.
TEST(SongTags, FlacCommentsBeforeAPictureThatRunsPastTheHeadCount) {
    olvane_test::TempDir dir;
    fs::path file = dir / "songs" / "track.flac";
    write_file(file, flac_blocks({{4, vorbis_comment_block({"TITLE=Kept", "ARTIST=Still Here"})},
                                  {6, picture_block(5 * 1024 * 1024)}}) +
                         std::string(1000, '\x55'));
    SongTags tags;
    ASSERT_EQ(song_read_tags(file.u8string().c_str(), &tags), 1);
    EXPECT_STREQ(tags.title, "Kept");
    EXPECT_STREQ(tags.artist, "Still Here");
}

TEST(SongTags, OggComments) {
    SongTags tags;
    fs::path fixtures = olvane_test::fixtures() / "songs";
    ASSERT_EQ(song_read_tags((fixtures / "tagged.ogg").u8string().c_str(), &tags), 1);
    EXPECT_STREQ(tags.title, "Ogg Title");
    EXPECT_STREQ(tags.artist, "Ogg Artist");
    EXPECT_STREQ(tags.album, "Ogg Album");
    ASSERT_EQ(song_read_tags((fixtures / "empty_title.ogg").u8string().c_str(), &tags), 1);
    EXPECT_STREQ(tags.title, "empty title");
    EXPECT_STREQ(tags.artist, "Someone");
    EXPECT_STREQ(tags.album, "Custom Songs"); // the fixtures' folder is named "songs"
}

TEST(SongTags, OggCommentsBesideMegabytesOfCoverArt) {
    std::vector<std::string> packets =
        ogg_packets_of(olvane_test::read_file(olvane_test::fixtures() / "songs" / "tagged.ogg"));
    ASSERT_EQ(packets.size(), 3u);
    for (size_t art : {size_t(1536) * 1024, size_t(3) * 1024 * 1024}) {
        SCOPED_TRACE(art);
        packets[1] = vorbis_comments({"METADATA_BLOCK_PICTURE=" + std::string(art, 'A'), "TITLE=After The Art"});
        Tags t = read_bytes("/s/songs/Name.ogg", ogg_stream(packets));
        EXPECT_EQ(t.title, "After The Art");
    }
    packets[1] = vorbis_comments({"TITLE=Short", "ARTIST=Repaged"});
    EXPECT_EQ(read_bytes("/s/songs/Name.ogg", ogg_stream(packets)).artist, "Repaged") << "the pages themselves read";
}

TEST(SongTags, OggWithImpossibleCommentSizesGivesOnlyTheName) {
    std::string good = olvane_test::read_file(olvane_test::fixtures() / "songs" / "tagged.ogg");
    size_t header = good.find("\x03vorbis");
    ASSERT_NE(header, std::string::npos);
    const struct {
        size_t offset; // from the comment header's start
        const char *bytes;
    } damage[] = {
        {7, "\xFF\xFF\xFF\xFF"}, // the vendor's length
        {7, "\x00\x00\x00\x00"}, // no vendor: its text is then read as a huge comment count
    };
    for (const auto &d : damage) {
        std::string bytes = good;
        bytes.replace(header + d.offset, 4, std::string(d.bytes, 4));
        // The page's checksum no longer matches either way; what counts is that no size is trusted.
        Tags t = read_bytes("/s/songs/Name.ogg", bytes);
        EXPECT_EQ(t.artist, "Unknown Artist");
        EXPECT_EQ(t.title, "Name");
    }
    // A comment count far past the packet.
    std::string bytes = good;
    uint32_t vendor = uint8_t(bytes[header + 7]) | uint8_t(bytes[header + 8]) << 8;
    bytes.replace(header + 11 + vendor, 4, "\xFF\xFF\xFF\x7F");
    EXPECT_EQ(read_bytes("/s/songs/Name.ogg", bytes).title, "Name");
}

// ---- WAV -----------------------------------------------------------------------------------------------------------------

TEST(SongTags, WavInfoChunkPastOddSizes) {
    std::string fmt = "fmt " + le32(3) + "abc" + std::string(1, '\0'); // odd chunk before the list, padded
    std::string info = sub_chunk("INAM", "Odd") + sub_chunk("IART", "Artist") + sub_chunk("IPRD", "Album");
    Tags t = read_bytes("/w/x.wav", wav(info, fmt));
    EXPECT_EQ(t.title, "Odd");
    EXPECT_EQ(t.artist, "Artist");
    EXPECT_EQ(t.album, "Album");
    // A sub-chunk passing the list's end stops the list's walk.
    std::string bad = sub_chunk("IART", "Kept") + "INAM" + le32(500) + "x";
    Tags b = read_bytes("/w/Name.wav", wav(bad));
    EXPECT_EQ(b.artist, "Kept");
    EXPECT_EQ(b.title, "Name");
    // Not RIFF/WAVE: nothing from the file.
    EXPECT_EQ(read_bytes("/w/Name.wav", "RIFX" + le32(4) + "WAVE").title, "Name");
}

// ---- Reading files -------------------------------------------------------------------------------------------------------

TEST(SongTags, FileReadsHeadAndTail) {
    olvane_test::TempDir dir;
    std::string v1 = id3v1("Tail Title", "", "");
    const uint64_t mib4 = 4u * 1024u * 1024u;
    // Exactly 4 MiB: read whole, so the ID3v1 block at its end is the buffer's end.
    fs::path exact = dir / "exact.mp3";
    write_file(exact, std::string(mib4 - 128, 'a') + v1);
    // 4 MiB and 1 byte: the block lies past the head and is found through the tail.
    fs::path over = dir / "over.mp3";
    write_file(over, std::string(mib4 + 1 - 128, 'a') + v1);
    // Far longer: the head alone would miss it.
    fs::path longer = dir / "longer.mp3";
    write_file(longer, std::string(mib4 + 5000, 'a') + v1);
    for (const fs::path &p : {exact, over, longer}) {
        SongTags tags;
        ASSERT_EQ(song_read_tags(p.u8string().c_str(), &tags), 1) << p;
        EXPECT_STREQ(tags.title, "Tail Title") << p;
    }
}

TEST(SongTags, UnreadableFilesGiveNothing) {
    olvane_test::TempDir dir;
    write_file(dir / "empty.mp3", "");
    fs::create_directories(dir / "folder.mp3"); // a folder where the file should be
    for (const char *name : {"empty.mp3", "folder.mp3", "missing.mp3"}) {
        SongTags tags;
        std::memset(&tags, 'x', sizeof tags);
        EXPECT_EQ(song_read_tags((dir / name).u8string().c_str(), &tags), 0) << name;
        EXPECT_STREQ(tags.title, "") << name;
        EXPECT_STREQ(tags.artist, "") << name;
        EXPECT_STREQ(tags.album, "") << name;
    }
    SongTags tags;
    EXPECT_EQ(song_read_tags(nullptr, &tags), 0);
}

TEST(SongTags, NonAsciiPathsOpen) {
    olvane_test::TempDir dir;
    fs::path file = dir / "M\xC3\xBCsik - L\xC3\xA9" ".mp3";
    write_file(file, id3v2(3, frame(3, "TALB", 3, "Disc")));
    SongTags tags;
    ASSERT_EQ(song_read_tags(file.u8string().c_str(), &tags), 1);
    EXPECT_STREQ(tags.artist, "Musik");
    EXPECT_STREQ(tags.title, "Le");
    EXPECT_STREQ(tags.album, "Disc");
}
