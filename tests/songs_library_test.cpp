// The song library: ids, the scan of the songs folder and the [songs] folders, and library.txt read and written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app_os.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "song_library.h"
#include "test_support.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

namespace {

// Exercises the song library through its C-style calls, which fill caller-owned arrays and buffers
// and report by count or flag. A scan gathers paths from the songs folder and the folders in the
// settings, then gives the entries their ids and saved choices. Saving writes those choices to
// library.txt, where a later scan finds them by id. The fixture gives each case a data root and
// settings file of its own; the cases that apply text directly need neither. The cast is there
// because the separator is a wide character on Windows.
const char k_sep = static_cast<char>(fs::path::preferred_separator);

// An id is `u` and eight hex digits, so with its terminator it takes 10 of the 16 bytes.
std::string id_of(const std::string &path) {
    char id[16];
    song_library_id(path.c_str(), id, sizeof id);
    return id;
}

// `songs` is joined from `root` with the platform's separator, the way the scan forms its paths,
// so results can be compared as plain strings. `entries` has room for the largest scan and is
// reused: after a shorter scan, slots beyond the returned count mean nothing.
struct Library : ::testing::Test {
    olvane_test::TempDir dir;
    std::string root = (dir / "data").u8string();
    std::string songs = root + k_sep + "songs";
    std::vector<SongEntry> entries = std::vector<SongEntry>(SONG_LIBRARY_MAX);

    void SetUp() override {
        fs::create_directories(fs::u8path(songs));
        pc_settings_open((dir / "settings.ini").u8string().c_str());
    }
    void TearDown() override { pc_settings_open(""); }

    // One byte is no real music file, so what the scan lists here it lists by name. Cases also
    // pass paths in folders they have not made and rely on `write_file` to make them.
    void touch(const std::string &path) { write_file(fs::u8path(path), "x"); }
    // Takes the whole list as one text, parted by semicolons, and replaces the earlier one. A
    // negative result means that the setting was not stored.
    void folders(const std::string &text) { ASSERT_GE(olvane_settings_set_text("songs", "folders", text.c_str()), 0); }
    // Returns the paths alone but leaves the full results in `entries`, which is where cases read
    // ids and choices after calling it.
    std::vector<std::string> scan_paths() {
        int n = song_library_scan(root.c_str(), entries.data(), SONG_LIBRARY_MAX);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back(entries[i].path);
        return out;
    }
    fs::path library() const { return fs::u8path(root) / "song-state" / "library.txt"; }
};

} // namespace

// ---- Ids
// -------------------------------------------------------------------------------------------------------------

TEST(SongIds, SameFileSameIdWhateverTheSpelling) {
    EXPECT_EQ(id_of(""), "u811c9dc5"); // the offset basis alone
    // This is 32-bit FNV-1a, which mixes the byte in before it multiplies: 0x811c9dc5 xor 0x61 is
    // 0x811c9da4, and that times 0x01000193 is 0xe40c292c in 32 bits. Changing the hash would part
    // saved choices from their songs.
    EXPECT_EQ(id_of("a"), "ue40c292c");
    EXPECT_EQ(id_of("C:\\Music\\A.mp3"), id_of("c:/music/a.mp3"));
    EXPECT_NE(id_of("c:/music/a.mp3"), id_of("c:/music/b.mp3"));
    // Only ASCII letters are lowered: a non-ASCII letter counts by its UTF-8 bytes.
    EXPECT_NE(id_of("/m/\xC3\x89t\xC3\xA9.mp3"), id_of("/m/\xC3\xA9t\xC3\xA9.mp3"));
    EXPECT_EQ(id_of("/M/\xC3\xA9T\xC3\xA9.MP3"), id_of("/m/\xC3\xA9t\xC3\xA9.mp3"));
    std::string id = id_of("/some/path.ogg");
    ASSERT_EQ(id.size(), 9u);
    EXPECT_EQ(id[0], 'u');
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 1), std::string::npos);
}

// ---- Scan
// ------------------------------------------------------------------------------------------------------------

TEST_F(Library, ScanFindsMusicFilesSortedWithDefaultChoices) {
    touch(songs + k_sep + "b.mp3");
    touch(songs + k_sep + "a.FLAC");
    touch(songs + k_sep + "cover.jpg");
    touch(songs + k_sep + ".hidden.mp3");
    touch(songs + k_sep + ".dotfolder" + k_sep + "c.ogg");
    touch(songs + k_sep + "album" + k_sep + "d.wav");
    std::vector<std::string> paths = scan_paths();
    // The order is that of whole paths, not folder by folder: `a.FLAC` comes before `album`
    // because a dot sorts before `l`, and `b.mp3` follows both. The picture and the two dot names
    // are left out, and the extension may be in capitals.
    std::vector<std::string> expected = {songs + k_sep + "a.FLAC", songs + k_sep + "album" + k_sep + "d.wav",
                                         songs + k_sep + "b.mp3"};
    EXPECT_EQ(paths, expected);
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(entries[i].id, id_of(paths[i]));
        EXPECT_EQ(entries[i].on, 1);
        EXPECT_EQ(entries[i].interactive, 0);
    }
}

TEST_F(Library, ScanReadsEightLevelsBelowAFolder) {
    std::string eight = songs, nine;
    for (int i = 1; i <= 9; ++i) {
        // The path grows by one folder per pass, l1 to l9. The file in l8 is the deepest one
        // found; the one in l9 lies a level too far.
        eight += k_sep + std::string("l") + std::to_string(i);
        if (i == 8)
            touch(eight + k_sep + "eight.mp3");
        if (i == 9)
            touch(eight + k_sep + "nine.mp3");
    }
    std::vector<std::string> paths = scan_paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NE(paths[0].find("eight.mp3"), std::string::npos);
}

TEST_F(Library, ExtraFoldersAndDuplicates) {
    std::string extra = (dir / "more").u8string();
    touch(songs + k_sep + "one.mp3");
    touch(extra + k_sep + "two.ogg");
    // The songs folder spelled as the scan forms it: each file found twice, listed once.
    folders(" " + extra + "; ;;" + songs);
    std::vector<std::string> paths = scan_paths();
    std::vector<std::string> expected = {extra + k_sep + "two.ogg", songs + k_sep + "one.mp3"};
    // Sorted here because the expected order depends on the full paths of both folders, not on the
    // order in which the setting names them.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);

    // Nothing but separators and spaces adds nothing.
    folders(" ;  ; ;");
    EXPECT_EQ(scan_paths().size(), 1u);
    // A trailing space stays part of the path: not found here, or (where the system drops trailing spaces) found
    // under the path as written.
    folders(extra + " ;" + songs);
    paths = scan_paths();
    if (paths.size() == 2)
        EXPECT_NE(std::find(paths.begin(), paths.end(), extra + " " + k_sep + "two.ogg"), paths.end());
    else
        EXPECT_EQ(paths.size(), 1u);
}

TEST_F(Library, SongsFolderInOtherCaseListsTwiceWithOneId) {
    // Where letter case does not matter, this second spelling opens the folder SetUp made. The
    // scan drops duplicates by exact path, so the file is listed twice, while the id lowers the
    // letters and comes out the same.
    std::string upper = root + k_sep + "SONGS";
    std::error_code ec;
    if (!fs::exists(fs::u8path(upper), ec))
        GTEST_SKIP() << "this file system tells letter case apart";
    touch(songs + k_sep + "one.mp3");
    folders(upper);
    std::vector<std::string> paths = scan_paths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_STREQ(entries[0].id, entries[1].id);
}

TEST_F(Library, ScanStopsAtItsLimit) {
    for (int i = 0; i < 1500; ++i)
        touch(songs + k_sep + "s" + std::to_string(i) + ".mp3");
    EXPECT_EQ(song_library_scan(root.c_str(), entries.data(), SONG_LIBRARY_MAX), SONG_LIBRARY_MAX);
    // The caller's limit bounds the result as well, and the count returned is what was stored, not
    // how many files exist.
    EXPECT_EQ(song_library_scan(root.c_str(), entries.data(), 10), 10);
}

TEST_F(Library, NoRootOrNoFoldersFindNothing) {
    EXPECT_EQ(song_library_scan(nullptr, entries.data(), SONG_LIBRARY_MAX), 0);
    EXPECT_EQ(song_library_scan("", entries.data(), SONG_LIBRARY_MAX), 0);
    std::string missing = (dir / "nothing").u8string();
    EXPECT_EQ(song_library_scan(missing.c_str(), entries.data(), SONG_LIBRARY_MAX), 0);
}

TEST_F(Library, FolderIsMadeAndCut) {
    std::string other = (dir / "fresh").u8string();
    char out[SONG_LIBRARY_PATH];
    song_library_folder(other.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), other + k_sep + "songs");
    EXPECT_TRUE(fs::is_directory(fs::u8path(out)));
    // Room for four characters and the terminator: a path that does not fit is cut to its first
    // four characters, still terminated.
    char small[5];
    song_library_folder(other.c_str(), small, sizeof small);
    EXPECT_EQ(std::string(small), other.substr(0, 4));
}

// ---- library.txt
// -----------------------------------------------------------------------------------------------------

TEST_F(Library, SaveThenScanKeepsTheChoices) {
    touch(songs + k_sep + "a.mp3");
    touch(songs + k_sep + "b.mp3");
    touch(songs + k_sep + "c.mp3");
    ASSERT_EQ(scan_paths().size(), 3u);
    entries[0].on = 0;
    entries[1].interactive = 1;
    // SetUp makes no `song-state` folder, so saving has to make it. Lines follow the order of the
    // entries and end in CR LF, with the path last.
    ASSERT_EQ(song_library_save(root.c_str(), entries.data(), 3), 1);
    std::string text = read_file(library());
    std::string expected =
        "# Your songs: which are in the game and how they play (written by the launcher's Songs page).\r\n"
        "# id on|off straight|interactive path\r\n" +
        std::string(entries[0].id) + " off straight " + entries[0].path + "\r\n" + entries[1].id + " on interactive " +
        entries[1].path + "\r\n" + entries[2].id + " on straight " + entries[2].path + "\r\n";
    EXPECT_EQ(text, expected);
    // The text goes to a `.part` file first, and none may be left behind after a good save.
    EXPECT_FALSE(fs::exists(library().u8string() + ".part"));

    scan_paths();
    EXPECT_EQ(entries[0].on, 0);
    EXPECT_EQ(entries[0].interactive, 0);
    EXPECT_EQ(entries[1].on, 1);
    EXPECT_EQ(entries[1].interactive, 1);
    EXPECT_EQ(entries[2].on, 1);
}

TEST_F(Library, SaveOfNothingWritesTheCommentsOnly) {
    ASSERT_EQ(song_library_save(root.c_str(), entries.data(), 0), 1);
    EXPECT_EQ(read_file(library()),
              "# Your songs: which are in the game and how they play (written by the launcher's Songs page).\r\n"
              "# id on|off straight|interactive path\r\n");
}

TEST_F(Library, FailedSaveKeepsTheOldFile) {
    ASSERT_EQ(song_library_save(root.c_str(), entries.data(), 0), 1);
    std::string before = read_file(library());
    // A folder under the temporary file's name makes writing it fail. As library.txt is replaced
    // only after that step, the earlier contents must survive and the call must return 0.
    fs::create_directories(library().u8string() + ".part"); // the temporary file cannot be written
    touch(songs + k_sep + "a.mp3");
    scan_paths();
    EXPECT_EQ(song_library_save(root.c_str(), entries.data(), 1), 0);
    EXPECT_EQ(read_file(library()), before);
    EXPECT_EQ(song_library_save(nullptr, entries.data(), 1), 0);
}

TEST(SongLibraryFile, LinesApplyToTheirIds) {
    SongEntry e[3] = {};
    std::strcpy(e[0].id, "u00000001");
    std::strcpy(e[1].id, "u00000002");
    std::strcpy(e[2].id, "u00000003");
    for (SongEntry &x : e)
        x.on = 1;
    const struct {
        const char *text;
        int on[3], interactive[3];
    } cases[] = {
        {"u00000001 off straight /a\r\nu00000002 on interactive /b\n", {0, 1, 1}, {0, 1, 0}},
        // A line with only an id and "off" turns it off and straight, whatever came before.
        {"u00000001 on interactive\nu00000001 off\n", {0, 1, 1}, {0, 0, 0}},
        // One field is no line; comments name "#"; unknown ids and states other than "off" count as on.
        {"u00000001\n# id on|off\nu99999999 off\nu00000002 OFF Interactive\n", {1, 1, 1}, {0, 0, 0}},
        {"\t u00000003   off\tinteractive   trailing words\n", {1, 1, 0}, {0, 0, 1}},
        {"u00000002 off", {1, 0, 1}, {0, 0, 0}}, // no line end at the end of the file
    };
    // Entries go back to on and straight before each text, so an entry that no line names must
    // still show 1 and 0. In the third text `OFF` and `Interactive` do not count, as the words are
    // matched with their case.
    for (const auto &c : cases) {
        for (SongEntry &x : e)
            x.on = 1, x.interactive = 0;
        song_library_apply(c.text, std::strlen(c.text), e, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(e[i].on, c.on[i]) << c.text << " entry " << i;
            EXPECT_EQ(e[i].interactive, c.interactive[i]) << c.text << " entry " << i;
        }
    }
}

TEST(SongLibraryFile, LongLinesAreReadInPieces) {
    SongEntry e[1] = {};
    std::strcpy(e[0].id, "u00000001");
    e[0].on = 1;
    // A piece ends after 1087 bytes: what follows is a line of its own.
    std::string line = "x " + std::string(1085, 'p') + "u00000001 off interactive\n";
    song_library_apply(line.data(), line.size(), e, 1);
    EXPECT_EQ(e[0].on, 0);
    EXPECT_EQ(e[0].interactive, 1);
    // One byte more and the id is cut in two.
    e[0].on = 1;
    // Now 1088 bytes stand before the id. The first piece takes 1087 and the last `p` opens the
    // next one, which reads `pu00000001`; that matches no entry, so the song stays on.
    std::string shifted = "x " + std::string(1086, 'p') + "u00000001 off\n";
    song_library_apply(shifted.data(), shifted.size(), e, 1);
    EXPECT_EQ(e[0].on, 1);
}
