// The song tag reader: ID3v2/ID3v1 in MP3, Vorbis comments in FLAC and Ogg, LIST INFO in WAV, the menu text rule,
// and the names that fill what the tags leave empty. Tags are built byte by byte (song_files.h); the Ogg files are
// generated header-only streams in the fixtures (tests/fixtures/songs/make_ogg.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "fuzz/song_tags_input.h"
#include "song_files.h"
#include "song_library.h"
#include "test_support.h"

namespace fs = std::filesystem;
using olvane_test::write_file;
using namespace song_files;

namespace {

struct Tags {
    std::string title, artist, album;
};

Tags read_bytes(const std::string &path, const std::string &bytes) {
    SongTags tags;
    EXPECT_EQ(
        song_read_tags_from(path.c_str(), reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &tags),
        1);
    return {tags.title, tags.artist, tags.album};
}

} // namespace

// ---- Kinds of file
// -----------------------------------------------------------------------------------------------------

TEST(SongTags, MusicFilesByExtension) {
    const struct {
        const char *path;
        int music;
    } cases[] = {
        {"track.MP3", 1},        {"a/b/c.flac", 1}, {"x.Ogg", 1}, {"C:\\m\\y.wav", 1}, {"folder.mp3\\track", 0},
        {"folder.mp3/track", 0}, {"song.mp4", 0},   {"mp3", 0},   {"song.", 0},        {"", 0},
        {"a.flac.txt", 0},       {".ogg", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(song_is_music_file(c.path), c.music) << c.path;
    EXPECT_EQ(song_is_music_file(nullptr), 0);
}

// ---- Names
// ---------------------------------------------------------------------------------------------------------------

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

// ---- Menu text
// -----------------------------------------------------------------------------------------------------------

TEST(SongTags, TextIsMadeDrawableAndCut) {
    const struct {
        std::string text; // UTF-8, as an ID3v2.4 frame
        const char *shown;
    } cases[] = {
        {"  Plain  ", "Plain"},
        {std::string(60, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {std::string(46, 'y') + "   z", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"}, // cut, then trimmed
        {"\xC3\x80\xC3\x97\xC3\xBF", "Axy"},                                               // the Latin-1 table
        {"\xE2\x80\x98q\xE2\x80\x99 \xE2\x80\x9C"
         "d\xE2\x80\x9D",
         "'q' \"d\""},
        {"a\tb\x01"
         "c",
         "a bc"},                               // tab is a space, other controls go
        {"\xE6\x97\xA5\xF0\x9F\x8E\xB5", "??"}, // beyond what the menus draw
        {std::string("ab\0cd", 5), "ab"},       // a zero ends the text
        {"\xC2\xA0"
         "x\xC2\xA0",
         "x"}, // no-break spaces trim as spaces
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

// ---- ID3
// -----------------------------------------------------------------------------------------------------------------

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
    Tags v22 = read_bytes("/s/x.mp3",
                          id3v2(2, frame22("TT2", 0, "Short") + frame22("TP1", 3, "Ids") + frame22("TAL", 0, "Two")));
    EXPECT_EQ(v22.title, "Short");
    EXPECT_EQ(v22.artist, "Ids");
    EXPECT_EQ(v22.album, "Two");
    // Extended headers: version 4 by its synchsafe size (itself included), version 3 by 4 + its size.
    Tags ext4 =
        read_bytes("/s/x.mp3", id3v2(4, frame(4, "TIT2", 3, "Four"), 0x40, synchsafe(6) + std::string("\x01\x00", 2)));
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

// ---- Comments
// ------------------------------------------------------------------------------------------------------------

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

// ---- WAV
// -----------------------------------------------------------------------------------------------------------------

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

// ---- Reading files
// -------------------------------------------------------------------------------------------------------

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
    fs::path file = dir / "M\xC3\xBCsik - L\xC3\xA9"
                          ".mp3";
    write_file(file, id3v2(3, frame(3, "TALB", 3, "Disc")));
    SongTags tags;
    ASSERT_EQ(song_read_tags(file.u8string().c_str(), &tags), 1);
    EXPECT_STREQ(tags.artist, "Musik");
    EXPECT_STREQ(tags.title, "Le");
    EXPECT_STREQ(tags.album, "Disc");
}

// ---- Reading only the tags
// -----------------------------------------------------------------------------------------------

namespace {

const size_t k_mib = 1024 * 1024;

// Bytes that stand for the music: never mistaken for a tag.
std::string music(size_t size) { return std::string(size, '\x55'); }

std::string wav_info(const std::string &title) {
    std::string info = "INFO" + sub_chunk("INAM", title) + sub_chunk("IART", "Wav Artist");
    return riff_chunk("LIST", info);
}
const std::string k_fmt = riff_chunk("fmt ", std::string(16, '\x01'));

struct Counted {
    song_tags_input::File file;
    uint64_t bytes = 0;
};
long long counted_read(void *c, unsigned long long offset, void *out, size_t size) {
    Counted &counted = *static_cast<Counted *>(c);
    long long got = song_tags_input::read_file(&counted.file, offset, out, size);
    if (got > 0)
        counted.bytes += uint64_t(got);
    return got;
}

// What song_read_tags asks of the file for its tags.
uint64_t bytes_read(const std::string &path, const std::string &bytes, SongTags *tags) {
    Counted counted;
    counted.file.path = path.c_str();
    counted.file.data = reinterpret_cast<const uint8_t *>(bytes.data());
    counted.file.n = bytes.size();
    counted.file.size = bytes.size();
    EXPECT_EQ(song_read_tags_at(path.c_str(), bytes.size(), counted_read, &counted, tags), 1) << path;
    return counted.bytes;
}

void expect_same(const fs::path &file, const std::string &what) {
    SongTags whole, tags;
    int whole_read = song_read_tags_whole(file.u8string().c_str(), &whole);
    EXPECT_EQ(song_read_tags(file.u8string().c_str(), &tags), whole_read) << what;
    EXPECT_STREQ(tags.title, whole.title) << what;
    EXPECT_STREQ(tags.artist, whole.artist) << what;
    EXPECT_STREQ(tags.album, whole.album) << what;
}

} // namespace

// Files laid out as taggers write them, and around the 4 MiB head's edge: the tags come from the few kilobytes that
// hold them and equal what reading the whole head gives.
TEST(SongTags, ReadingOnlyTheTagsGivesWhatTheWholeHeadGives) {
    const std::string v1 = id3v1("V1 Title", "V1 Artist", "V1 Album");
    const std::string text3 = frame(3, "TIT2", 3, "Tagged") + frame(3, "TPE1", 1, utf16le_bom(u"Someone"));
    std::vector<std::string> ogg =
        ogg_packets_of(olvane_test::read_file(olvane_test::fixtures() / "songs" / "tagged.ogg"));
    ASSERT_EQ(ogg.size(), 3u);
    auto ogg_with = [&](const std::string &comments) {
        std::vector<std::string> packets = ogg;
        packets[1] = comments;
        return ogg_stream(packets);
    };
    const std::string ogg_plain = ogg_stream(ogg);
    // An ID3v2 frame that starts in the head and ends in the 128 bytes after it, which are the file's last ones.
    const size_t straddle_art = 4 * k_mib - 10 - 10 - 13 - 1 - 30;
    const std::string straddle = id3v2(3, apic(3, straddle_art) + frame(3, "TALB", 0, std::string(100, 'b')));

    const struct {
        const char *name;
        std::string bytes;
        const char *title; // what the case is about, read either way
        uint64_t most;     // the most the reader may ask for; 0: any
    } cases[] = {
        {"art.mp3", id3v2(3, text3 + apic(3, 300 * 1024) + std::string(2048, '\0')) + music(6 * k_mib) + v1, "Tagged",
         64 * 1024},
        {"v24.mp3",
         id3v2(4, apic(4, 100 * 1024) + frame(4, "TIT2", 3, "Four"), 0x40, synchsafe(6) + std::string("\x01\x00", 2)) +
             music(3 * k_mib),
         "Four", 64 * 1024},
        {"past-head.mp3", id3v2(3, apic(3, 4 * k_mib + 100) + frame(3, "TIT2", 3, "Lost")) + music(k_mib) + v1,
         "V1 Title", 64 * 1024},
        {"straddle.mp3", straddle + music(k_mib) + v1, "V1 Title", 0},
        {"exact.mp3", music(4 * k_mib - 128) + v1, "V1 Title", 0},
        {"over.mp3", music(4 * k_mib + 1 - 128) + v1, "V1 Title", 64 * 1024},
        {"art.flac",
         flac_blocks({{4, vorbis_comment_block({"TITLE=Flac Song", "ARTIST=Band"})},
                      {6, picture_block(200 * 1024)},
                      {1, std::string(8192, '\0')}}) +
             music(5 * k_mib),
         "Flac Song", 64 * 1024},
        {"art-first.flac",
         flac_blocks({{6, picture_block(200 * 1024)},
                      {3, std::string(18 * 10, '\x01')},
                      {4, vorbis_comment_block({"TITLE=After Art"})}}) +
             music(k_mib),
         "After Art", 64 * 1024},
        {"big-art.flac",
         flac_blocks({{4, vorbis_comment_block({"TITLE=Before Big Art"})}, {6, picture_block(5 * k_mib)}}) +
             music(k_mib),
         "Before Big Art", 64 * 1024},
        {"tagged.ogg", ogg_plain + music(5 * k_mib), "Ogg Title", 64 * 1024},
        {"art.ogg",
         ogg_with(vorbis_comments({"METADATA_BLOCK_PICTURE=" + std::string(3 * k_mib, 'A'), "TITLE=Art"})) +
             music(2 * k_mib),
         "Art", 3 * k_mib + 64 * 1024},
        {"art-past-head.ogg",
         ogg_with(vorbis_comments({"METADATA_BLOCK_PICTURE=" + std::string(4 * k_mib + 10, 'A'), "TITLE=Art"})),
         "art past head", 0},
        {"cut-setup.ogg", ogg_plain.substr(0, ogg_plain.size() - 100), "cut setup", 0},
        // The decoder steps onto the end of the pages it was handed: it gets the head and fails the same.
        {"empty-setup.ogg", ogg_stream({ogg[0], ogg[1], ""}) + music(k_mib), "empty setup", 0},
        {"info-first.wav", riff(k_fmt + wav_info("Wav Song") + riff_chunk("data", music(5 * k_mib))), "Wav Song",
         64 * 1024},
        {"info-after.wav", riff(k_fmt + riff_chunk("data", music(k_mib + 1)) + wav_info("After Data")), "After Data",
         64 * 1024},
        {"info-past-head.wav", riff(k_fmt + riff_chunk("data", music(5 * k_mib)) + wav_info("Lost")), "info past head",
         0},
    };
    olvane_test::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = dir / "songs" / c.name;
        write_file(file, c.bytes);
        expect_same(file, c.name);
        SongTags tags;
        uint64_t asked = bytes_read(file.u8string(), c.bytes, &tags);
        EXPECT_STREQ(tags.title, c.title);
        if (c.most) {
            EXPECT_LE(asked, c.most);
        }
    }
    // The fixtures and the fuzz corpus, each as its own kind of file.
    for (const auto &entry : fs::directory_iterator(olvane_test::fixtures() / "songs"))
        if (song_is_music_file(entry.path().u8string().c_str()))
            expect_same(entry.path(), entry.path().u8string());
    int seeds = 0;
    for (const auto &entry : fs::directory_iterator(olvane_test::fixtures() / ".." / "fuzz" / "song_tags")) {
        std::string input = olvane_test::read_file(entry.path());
        song_tags_input::File seed =
            song_tags_input::from_input(reinterpret_cast<const uint8_t *>(input.data()), input.size());
        if (!seed.size)
            continue;
        std::string name = seed.path;
        fs::path file = dir / "corpus" / (entry.path().filename().u8string() + name.substr(name.rfind('.')));
        write_file(file, seed.bytes());
        expect_same(file, entry.path().u8string());
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}
