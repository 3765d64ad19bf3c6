// The Songs page and its Beatbox section drawn alone in a UI context: the list of the player's songs with their tags
// and choices as library.txt keeps them, and a profile's Beatbox file read, changed and written back.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "beatbox_file.h"
#include "pages_more_ui.h"
#include "song_library.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

namespace {

// On Windows the preferred separator is a wide character, so it is cast to join the UTF-8 strings
// below.
const char k_sep = static_cast<char>(fs::path::preferred_separator);

// Fixture for the page tests. The base class supplies the data folder that both paths below are
// built from. Tests write files there, call rescan(), then check the text on screen and the files
// on disk.
struct SongsPage : pages_more::PageUi {
    std::string songs = data.u8string() + k_sep + "songs";
    fs::path state = data / "song-state";

    // The base is set up first. A test can swap draw for another callable to leave the page and
    // return to it.
    void SetUp() override {
        PageUi::SetUp();
        draw = [] { pcui::page_songs(UI_LAUNCHER); };
    }
    // Writes a file into the songs folder and returns the id the library makes from its path.
    // Widget names and library.txt lines carry that id. The default single byte makes a file that
    // has content but no tags.
    std::string song(const std::string &name, const std::string &bytes = "x") {
        std::string path = songs + k_sep + name;
        write_file(fs::u8path(path), bytes);
        char id[16];
        song_library_id(path.c_str(), id, sizeof id);
        return id;
    }
    // The page keeps its list for the process: every case reads its own folder again, and waits for the list.
    void rescan() {
        // An ASSERT here ends only this helper, so the calling test goes on after a failed rescan
        // and its own checks run on whatever is shown.
        ASSERT_TRUE(ui.click("songs.rescan"));
        ASSERT_TRUE(ui.until([&] { return !ui.has("Reading your songs"); })) << ui.text;
    }
    std::string library() { return read_file(state / "library.txt"); }
};

// Builds a minimal ID3v2.3 tag holding one UTF-8 title frame. The sizes are written as single
// bytes: "Tagged Title" has 12 bytes, so the frame size is 13 with the encoding byte and the body
// is 23. Tag sizes use seven bits per byte, so the body must stay under 128 bytes and the title at
// 116 or less.
std::string id3_title(const std::string &title) {
    std::string body =
        std::string("TIT2") + std::string(3, '\0') + char(title.size() + 1) + std::string(2, '\0') + '\3' + title;
    // The explicit length keeps the zero bytes, which would otherwise end the literal after the
    // version number.
    return std::string("ID3\3\0\0\0\0\0", 9) + char(body.size()) + body;
}

} // namespace

// ---- Song list
// -------------------------------------------------------------------------------------------------------

TEST_F(SongsPage, ListsSongsWithTagsAndSavesEachChoice) {
    // Four files are written but three are counted. The text file is not music, while the empty
    // WAV still gets a row, marked as unreadable. The untagged Ogg takes its artist and title from
    // the two sides of the dash in its name.
    std::string tagged = song("tagged.mp3", id3_title("Tagged Title"));
    std::string named = song("Some Artist - Some Song.ogg");
    song("empty.wav", "");
    song("notes.txt");
    rescan();
    EXPECT_TRUE(ui.has("3 file(s) found, 3 chosen for the game")) << ui.text;
    EXPECT_FALSE(ui.has("(the first 27 are used)"));
    EXPECT_TRUE(ui.has("Tagged Title"));
    EXPECT_TRUE(ui.has("Some Song"));
    EXPECT_TRUE(ui.has("Some Artist"));
    EXPECT_TRUE(ui.has("(cannot read)"));
    EXPECT_TRUE(fs::is_directory(fs::u8path(songs)));

    ASSERT_TRUE(ui.click("songs.on." + tagged));
    // The trailing space in the searched text shows that the line goes on after the id, the on/off
    // word and the mode.
    EXPECT_NE(library().find(tagged + " off straight "), std::string::npos) << library();
    EXPECT_TRUE(ui.has("Saved. The game uses it the next time it starts."));
    EXPECT_TRUE(ui.has("3 file(s) found, 2 chosen for the game"));

    // The first click opens the mode list and the second picks an entry from it.
    ASSERT_TRUE(ui.click("songs.mode." + named));
    ASSERT_TRUE(ui.click("songs.mode." + named + ".interactive"));
    EXPECT_NE(library().find(named + " on interactive "), std::string::npos) << library();

    // The choices come back on the next scan.
    rescan();
    EXPECT_TRUE(ui.has("3 file(s) found, 2 chosen for the game"));
}

TEST_F(SongsPage, PastTwentySevenChosenHaveNoRoom) {
    std::vector<std::string> ids;
    for (int i = 0; i < 28; ++i) {
        char name[32];
        // Two digits keep name order equal to number order, so t27 is the 28th song and the one
        // left without room.
        std::snprintf(name, sizeof name, "t%02d.mp3", i);
        ids.push_back(song(name));
    }
    rescan();
    EXPECT_TRUE(ui.has("28 file(s) found, 28 chosen for the game (the first 27 are used)")) << ui.text;
    EXPECT_TRUE(ui.has("t27 (no room)"));
    EXPECT_FALSE(ui.has("t26 (no room)"));
    // One off above it makes room.
    ASSERT_TRUE(ui.click("songs.on." + ids[3]));
    // With t03 off, t27 moves up to 27th among the chosen songs, so the mark and the note in the
    // count line both go.
    EXPECT_FALSE(ui.has("(no room)"));
    EXPECT_TRUE(ui.has("28 file(s) found, 27 chosen for the game"));
    EXPECT_FALSE(ui.has("(the first 27 are used)"));
}

TEST_F(SongsPage, NothingFoundAndFailedSave) {
    rescan();
    EXPECT_TRUE(ui.has("No music files found yet."));
    std::string id = song("a.flac");
    fs::create_directories(state / "library.txt.part"); // the write cannot be made
    // The row for a.flac exists only after this second scan, so the click has to come after it.
    rescan();
    ASSERT_TRUE(ui.click("songs.on." + id));
    EXPECT_TRUE(ui.has("Could not save the song choices."));
    EXPECT_TRUE(ui.has("1 file(s) found, 0 chosen for the game")); // the screen keeps the player's choice
}

// ---- Reading off the frame loop
// --------------------------------------------------------------------------------------

TEST_F(SongsPage, ShowsAtOnceWhileTheSongsAreRead) {
    // Enough files that the reading should still be under way when the first frame after the click
    // is checked.
    for (int i = 0; i < 200; ++i)
        song("s" + std::to_string(i) + ".mp3", id3_title("Song " + std::to_string(i)));
    // The frame that asks for the list draws the page with its progress line and returns: the songs are read
    // while the frames go on.
    float x = 0, y = 0;
    // The button has a position to look up only once the page has been drawn.
    ui.frame();
    ASSERT_TRUE(ui.where("songs.rescan", &x, &y));
    ui.mouse_to(x, y);
    // Press and release are sent one by one, with no waiting for the list, so the progress line
    // can still be caught.
    ui.button(true);
    ui.button(false);
    EXPECT_TRUE(ui.has("Reading your songs...")) << ui.text;
    // Calling song() again rewrites s0.mp3 with the same bytes. It is done for the id, which comes
    // from the path and so is unchanged.
    EXPECT_FALSE(ui.shown("songs.on." + song("s0.mp3", id3_title("Song 0")))) << "no row to choose while it fills";
    ui.mouse_to(-1, -1);
    ASSERT_TRUE(ui.until([&] { return !ui.has("Reading your songs"); }));
    EXPECT_TRUE(ui.has("200 file(s) found, 200 chosen for the game (the first 27 are used)")) << ui.text;
    EXPECT_TRUE(ui.has("Song 199"));
}

TEST_F(SongsPage, LookingAgainReadsOnlyWhatChanged) {
    std::string id = song("a.mp3", id3_title("First"));
    fs::path file = fs::u8path(songs + k_sep + "a.mp3");
    rescan();
    EXPECT_TRUE(ui.has("First"));

    // The same size and modification time: the file counts as read already.
    auto when = fs::last_write_time(file);
    // "First" and "Again" both have five letters, so the two files have the same size and only the
    // modification time could tell them apart.
    write_file(file, id3_title("Again"));
    // Writing the file moved its time forward. Putting the old time back makes size and time both
    // match what the last scan saw.
    fs::last_write_time(file, when);
    rescan();
    EXPECT_TRUE(ui.has("First")) << ui.text;
    // A new modification time is read anew; a new file is read too.
    fs::last_write_time(file, when + std::chrono::seconds(10));
    song("b.mp3", id3_title("Added"));
    rescan();
    EXPECT_TRUE(ui.has("Again")) << ui.text;
    EXPECT_TRUE(ui.has("Added"));
    EXPECT_FALSE(ui.has("First"));

    // Leaving the page and coming back reads nothing.
    draw = [] {};
    // A few frames pass without the page being drawn, so the next draw is a real return to it.
    ui.frames(3);
    song("c.mp3", id3_title("Later"));
    draw = [] { pcui::page_songs(UI_LAUNCHER); };
    ui.frames(3);
    EXPECT_FALSE(ui.has("Reading your songs"));
    // Three files are in the folder by now. The count of two shows that returning does not look at
    // the folder again; that takes a click on the rescan button.
    EXPECT_TRUE(ui.has("2 file(s) found")) << ui.text;
    EXPECT_FALSE(ui.has("Later"));
}

// ---- Special files
// ---------------------------------------------------------------------------------------------------

// A FIFO, a folder or a device where a file of the page is looked for is unreadable, never waited on; a link to a
// regular file reads as that file.
TEST_F(SongsPage, SpecialFilesNeverHoldThePage) {
    // Kind and Where index the name tables kinds and places below, so the enumerators and the
    // table entries must stay in the same order.
    enum Kind { Fifo, Folder, Device, Link };
    enum Where { Library, Profile, Music };
    // The link target lives outside the data folder, so the page can reach it only through the
    // link.
    olvane_test::TempDir elsewhere;
    // An unreadable library.txt leaves a.mp3 at its default, chosen, while the linked one turns it
    // off. An unreadable profile is still listed, with no songs on. In the songs folder a
    // directory gets no row, but a FIFO or a device gets one marked as unreadable.
    const struct {
        Where where;
        Kind kind;
        std::vector<std::string> shown;
    } cases[] = {
        {Music, Fifo, {"2 file(s) found", "(cannot read)"}},
        {Music, Folder, {"1 file(s) found"}},
        {Music, Device, {"2 file(s) found", "(cannot read)"}},
        {Music, Link, {"2 file(s) found", "Linked"}},
        {Library, Fifo, {"1 file(s) found, 1 chosen for the game"}},
        {Library, Folder, {"1 file(s) found, 1 chosen for the game"}},
        {Library, Device, {"1 file(s) found, 1 chosen for the game"}},
        {Library, Link, {"1 file(s) found, 0 chosen for the game"}},
        {Profile, Fifo, {"0 of 35 songs on"}},
        {Profile, Folder, {"0 of 35 songs on"}},
        {Profile, Device, {"0 of 35 songs on"}},
        {Profile, Link, {"1 of 35 songs on", "Linked One"}},
    };
    static const char *const kinds[] = {"FIFO", "folder", "link to a device", "link to a file"};
    static const char *const places[] = {"library.txt", "a Beatbox profile", "pipe.mp3"};
    int made = 0; // the cases this system can make: FIFOs, devices and links are POSIX matters
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(kinds[c.kind]) + " at " + places[c.where]);
        std::error_code ec;
        if (c.kind == Device && !fs::exists("/dev/zero", ec))
            continue;
        // Both folders are emptied so that nothing from the previous case remains. Removing a link
        // leaves its target alone.
        fs::remove_all(data / "songs", ec);
        fs::remove_all(state, ec);
        // The state folder must exist before the special file is made, because neither mkfifo nor
        // create_symlink creates parent folders.
        fs::create_directories(state);
        std::string id = song("a.mp3", id3_title("Plain"));
        fs::path at = c.where == Library   ? state / "library.txt"
                      : c.where == Profile ? state / "Alice.txt"
                                           : fs::u8path(songs + k_sep + "pipe.mp3");
        fs::path target = elsewhere / "target";
        // Only the link cases read this target. Its content differs from the defaults in all three
        // places, so the expected text can appear only if the link was followed.
        write_file(target, c.where == Library   ? id + " off\r\n"
                           : c.where == Profile ? "u00000001 03 Linked One\r\n"
                                                : id3_title("Linked"));
        // Where mkfifo is missing or fails, the case is skipped and not counted in made.
        if (c.kind == Fifo && std::system(("mkfifo '" + at.string() + "' 2>/dev/null").c_str()) != 0)
            continue;
        if (c.kind == Folder)
            fs::create_directories(at);
        if (c.kind == Device)
            fs::create_symlink("/dev/zero", at, ec);
        if (c.kind == Link)
            fs::create_symlink(target, at, ec);
        if (ec)
            continue;
        ++made;
        // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero has no
        // end, so a plain read would hang here.
        rescan();
        for (const std::string &text : c.shown)
            EXPECT_TRUE(ui.has(text)) << text << "\n" << ui.text;
    }
    // The three folder cases need no POSIX support, which gives the lower bound of three.
    EXPECT_GE(made, 3) << "not even the folders were made";
}

// ---- Beatbox
// -----------------------------------------------------------------------------------------------------------

TEST_F(SongsPage, NoProfileWithOnlyTheLibraryFile) {
    // library.txt shares its folder and extension with the profiles, so it must be left out by
    // name.
    write_file(state / "library.txt", "# nothing\r\n");
    rescan();
    EXPECT_TRUE(
        ui.has("Load a profile in the game once (start Story or Battle with it) and its Beatbox appears here."));
    EXPECT_FALSE(ui.shown("songs.beatbox.profile"));
}

TEST_F(SongsPage, BeatboxChangesAreWrittenAtOnce) {
    // A row is an id, a state byte in hex and a label. Bit 0 of the state means on and the bits
    // from 2 up hold the place, so 07 is place 1, on. A state of 00 means the song was never
    // arranged.
    write_file(state / "Alice.txt", "# game comment\n"
                                    "retail 01 02 03\n"
                                    "launcher 1\n"
                                    "u00000002 07 Second - Me\n"
                                    "u00000001 03 First\n"
                                    "u00000003 00\n");
    write_file(state / "Bob.txt", "u000000b0 03 Bob's\n");
    rescan();
    EXPECT_TRUE(ui.shown("songs.beatbox.profile"));
    EXPECT_TRUE(ui.has("Alice"));
    EXPECT_TRUE(ui.has("2 of 35 songs on"));
    EXPECT_TRUE(ui.has("Second - Me"));

    ASSERT_TRUE(ui.click("songs.beatbox.on.u00000001")); // First off
    std::string written = read_file(state / "Alice.txt");
    // The whole file is rewritten: rows in place order, CRLF line ends, the old comment replaced
    // and the retail line kept. First keeps place 0 but loses its on bit, so 03 becomes 02. The
    // unarranged u00000003 gets place 2, off, which is 2 << 2 | 2 = 0A, and its id stands in for
    // the absent label.
    EXPECT_EQ(written, "# The Beatbox of profile Alice, changed on the launcher's Songs page: the next load of the "
                       "profile follows it.\r\n"
                       "retail 01 02 03\r\n"
                       "launcher 1\r\n"
                       "u00000001 02 First\r\n"
                       "u00000002 07 Second - Me\r\n"
                       "u00000003 0A u00000003\r\n");
    EXPECT_TRUE(ui.has("Saved. The game uses it the next time this profile loads."));
    EXPECT_TRUE(ui.has("1 of 35 songs on"));

    ASSERT_TRUE(ui.click("songs.beatbox.down.u00000001"));
    written = read_file(state / "Alice.txt");
    // Moving down swaps the rows and numbers them anew: Second is now place 0, on (03), and First
    // is place 1, off (1 << 2 | 2 = 06).
    EXPECT_NE(written.find("u00000002 03 Second - Me\r\nu00000001 06 First\r\n"), std::string::npos) << written;
    ASSERT_TRUE(ui.click("songs.beatbox.up.u00000002")); // the first row cannot go up
    EXPECT_EQ(read_file(state / "Alice.txt"), written);

    ASSERT_TRUE(ui.click("songs.beatbox.profile"));
    ASSERT_TRUE(ui.click("songs.beatbox.profile.Bob"));
    EXPECT_TRUE(ui.has("Bob's"));
    EXPECT_FALSE(ui.has("Second - Me"));
}

// At the limit of 35 a song that is off cannot be turned on until another is turned off.
TEST_F(SongsPage, ThirtyFiveOnDisablesTheRest) {
    std::string file;
    for (int i = 0; i < 36; ++i) {
        char row[64];
        // Row 34 gets 34 << 2 | 3 = 8B, on, and row 35 gets 35 << 2 | 2 = 8E, off. The id is
        // printed in decimal, so the last one is u00000035.
        std::snprintf(row, sizeof row, "u%08d %02X Song %d\n", i, (i << 2 & 0xFC) | (i < 35 ? 3 : 2), i);
        file += row;
    }
    write_file(state / "Full.txt", file);
    rescan();
    EXPECT_TRUE(ui.has("35 of 35 songs on"));
    ASSERT_TRUE(ui.click("songs.beatbox.on.u00000035")); // disabled: nothing changes
    // A save would at least have turned the bare line feeds into CRLF, so equal bytes prove that
    // nothing was written.
    EXPECT_EQ(read_file(state / "Full.txt"), file);
    ASSERT_TRUE(ui.click("songs.beatbox.on.u00000000"));
    EXPECT_TRUE(ui.has("34 of 35 songs on"));
    ASSERT_TRUE(ui.click("songs.beatbox.on.u00000035"));
    EXPECT_TRUE(ui.has("35 of 35 songs on"));
    EXPECT_NE(read_file(state / "Full.txt").find("u00000035 8F Song 35"), std::string::npos);
}

TEST_F(SongsPage, FailedBeatboxSaveKeepsTheScreen) {
    write_file(state / "Carol.txt", "u00000001 03 One\nu00000002 07 Two\n");
    // A folder under the temporary file's name makes the save fail before Carol.txt itself is
    // touched.
    fs::create_directories(state / "Carol.txt.tmp");
    rescan();
    ASSERT_TRUE(ui.click("songs.beatbox.down.u00000001"));
    EXPECT_TRUE(ui.has("Could not save the Beatbox."));
    EXPECT_EQ(read_file(state / "Carol.txt"), "u00000001 03 One\nu00000002 07 Two\n");
    // The on-screen order stays as moved.
    size_t two = ui.text.find("Two"), one = ui.text.find("One");
    ASSERT_NE(two, std::string::npos);
    // The screen text is gathered in drawing order, so a smaller offset means a higher row.
    EXPECT_LT(two, one);
}

// ---- Beatbox file
// ------------------------------------------------------------------------------------------------------

TEST(BeatboxFile, RowsAreReadAsTheGameWritesThem) {
    // Four of these lines become songs. Dropped are the row without a state, the one whose state
    // is not hex, the blank line, the comment and whatever begins with "launcher". A retail line
    // needs a space after the word, so "retailno" is an ordinary id.
    pcui::Beatbox b = pcui::bb_parse("u1234abcd 07 My Song - Me\r\n"
                                     "x 02\n"
                                     "y 03  - \n"
                                     "onlyid\n"
                                     "z zz label\n"
                                     "  \n"
                                     "# comment 03 x\n"
                                     "launcherish 03 skipped\n"
                                     "retail first\n"
                                     "retail second\n"
                                     "retailno 03 kept\n");
    ASSERT_EQ(b.songs.size(), 4u);
    // When the retail line is repeated, the last one wins.
    EXPECT_EQ(b.retail, "retail second");
    // Sorted stably by place: x, y and retailno share place 0 in file order; u1234abcd has place 1.
    std::vector<std::string> ids;
    for (const auto &s : b.songs)
        ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "y", "retailno", "u1234abcd"}));
    EXPECT_EQ(b.songs[0].label, "x");
    EXPECT_EQ(b.songs[0].state, 2);
    EXPECT_EQ(b.songs[1].label, "y"); // " - " is no label
    EXPECT_EQ(b.songs[3].state, 7);
    EXPECT_TRUE(pcui::bb_on(b.songs[3]));
    EXPECT_EQ(b.songs[3].label, "My Song - Me");
    // An id is cut to 31 characters.
    EXPECT_EQ(pcui::bb_parse(std::string(40, 'i') + " 03\n").songs[0].id, std::string(31, 'i'));
}

TEST(BeatboxFile, NeverArrangedSongsFollowInFileOrder) {
    // 0B is place 2 and 03 is place 0, so early comes before late. The 00 rows also have zero
    // place bits, yet they go last because a state of 00 means no place at all.
    pcui::Beatbox b = pcui::bb_parse("n1 00 a\nlate 0B b\nn2 00 c\nearly 03 d\nn3 00 e\n");
    std::vector<std::string> ids;
    for (const auto &s : b.songs)
        ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"early", "late", "n1", "n2", "n3"}));
}

TEST(BeatboxFile, PlacesStopAtSixtyTwo) {
    std::vector<pcui::BeatboxSong> songs(70);
    for (size_t i = 0; i < songs.size(); ++i) {
        songs[i].id = "s" + std::to_string(i);
        songs[i].label = "L";
        // Odd songs are off and even ones on, with no places yet. bb_format numbers them and
        // stores the new states back into this vector, which the checks below read.
        songs[i].state = i % 2 ? 2 : 1;
    }
    std::string text = pcui::bb_format("P", "", songs);
    EXPECT_EQ(text.find("retail"), std::string::npos);
    EXPECT_NE(text.find("\r\nlauncher 1\r\ns0 03 L\r\ns1 06 L\r\n"), std::string::npos);
    // Songs 62 to 69 share place 62, the highest one given out. Song 61 is the last with a place
    // of its own.
    for (size_t i = 62; i < 70; ++i)
        EXPECT_EQ(songs[i].state >> 2, 62) << i;
    EXPECT_EQ(songs[61].state >> 2, 61);
    EXPECT_NE(text.find("s69 FA L\r\n"), std::string::npos); // place 62, off
    // What the launcher wrote reads back in the same order.
    pcui::Beatbox again = pcui::bb_parse(text);
    ASSERT_EQ(again.songs.size(), 70u);
    // Eight songs share a place, so their order survives only because the parser sorts stably and
    // the rows were written in order.
    for (size_t i = 0; i < 70; ++i)
        EXPECT_EQ(again.songs[i].id, songs[i].id);
}

TEST(BeatboxFile, ProfilesAreTheTextFilesButTheLibrary) {
    olvane_test::TempDir dir;
    // Only b.txt and A.txt qualify: a bare ".txt" has no name before the extension, and x.txt.tmp
    // ends in another one.
    for (const char *name : {"library.txt", "b.txt", "A.txt", ".txt", "notes.md", "x.txt.tmp"})
        write_file(dir / name, "");
    std::vector<std::string> names = pcui::bb_profiles_in(dir.path);
    // Names come back sorted and without their extension, though b.txt was written first.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b"}));
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(pcui::bb_profiles_in(dir / "missing").empty());
    EXPECT_EQ(pcui::bb_read_file(dir / "missing.txt"), "");
}
