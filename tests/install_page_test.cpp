// The install page's checks of the player's choices: the folder, the game copy and how the two lie.
#include "self_install.h"

#include "app_os.h"
#include "paths.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using olvane_test::TempDir;

namespace {

// Lengths below are measured on this text, whose size() counts UTF-8 bytes. Bytes equal UTF-16
// units only while the path is ASCII, so the length arithmetic here relies on an ASCII temporary
// folder.
std::string text(const fs::path &path) { return app::text_of(path); }

// A path below `base` of exactly `units` UTF-16 code units (the last name padded with 'a').
fs::path path_of_units(const fs::path &base, size_t units) {
    // Appending an empty name leaves a trailing separator, so head already includes it in its
    // size.
    std::string head = text(base / "");
    // The subtraction is unsigned: `base` with its separator must not be longer than `units`, or
    // the count wraps to a huge number and the string constructor throws. With a 30-byte head and
    // 71 units, 41 letters are added.
    return app::path_of(head + std::string(units - head.size(), 'a'));
}

} // namespace

TEST(InstallPageFolder, ProblemsWithTheFolderItself) {
    TempDir dir;
    // The 1 is the separator that dir / long_name inserts: a 30-byte folder gets 119 letters, and
    // 30 + 1 + 119 = 150.
    std::string long_name(150 - text(dir.path).size() - 1, 'b');
    struct Case {
        fs::path folder;
        const char *problem;
    } cases[] = {
        {"", "Choose a full folder path."},
        {"relative/folder", "Choose a full folder path."},
        {dir / long_name, ""},                                      // 150 bytes pass this test
        {dir / (long_name + "b"), "Choose a shorter folder path."}, // 151 do not
        {dir / "Program Files" / "x",
         "Program Files needs administrator rights to change. Choose a folder of your own."},
        {dir / "PROGRAM FILES" / "x",
         "Program Files needs administrator rights to change. Choose a folder of your own."},
        {dir / "OneDrive" / "Games", "Choose a folder outside OneDrive: syncing gets in the way of updates."},
        {dir / "Games", ""},
    };
    // Both variables point into the temporary folder, so the expected refusals do not depend on
    // where the machine keeps these folders. They must be set before the loop calls
    // folder_problem.
    app::os::set_env("ProgramW6432", text(dir / "Program Files"));
    app::os::set_env("OneDriveConsumer", text(dir / "OneDrive"));
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch and still reaches
    // the unset calls, so later tests in this process do not inherit the values.
    for (const Case &c : cases)
        EXPECT_EQ(app::folder_problem(c.folder), c.problem) << text(c.folder);
    app::os::unset_env("ProgramW6432");
    app::os::unset_env("OneDriveConsumer");
}

TEST(InstallPageFolder, ForeignEntriesAndTheAppsOwn) {
    TempDir dir;
    // The upper-case name checks that the app's own entries are recognised whatever their case.
    fs::create_directories(dir / "home" / "PAYLOAD");
    olvane_test::write_file(dir / "home" / "Desktop.ini", "");
    olvane_test::write_file(dir / "home" / "payload.sha256", "");
    olvane_test::write_file(dir / "home" / "VantorOlvane.exe", "");
    EXPECT_EQ(app::foreign_entry(dir / "home"), "");
    // A folder that does not exist yet has no foreign entry, so a new folder name can be chosen.
    EXPECT_EQ(app::foreign_entry(dir / "missing"), "");
    // Just one foreign file is added, so the name expected next does not depend on the order in
    // which the directory is listed.
    olvane_test::write_file(dir / "home" / "notes.txt", "");
    EXPECT_EQ(app::foreign_entry(dir / "home"), "notes.txt");
    // A folder the page made before counts as the app's own, whatever else it holds.
    olvane_test::write_file(dir / "home" / ".vantor-portable", "");
    EXPECT_EQ(app::foreign_entry(dir / "home"), "");
}

// The first argument is the outer folder, the second the path looked for in it. Equal paths count
// as inside.
TEST(InstallPageFolder, InsideWalksUpThroughTheParents) {
    TempDir dir;
    fs::create_directories(dir / "a" / "b");
    EXPECT_TRUE(app::inside(dir / "a", dir / "a"));
    // c and d do not exist, so the answer must not need the inner path to be on disk.
    EXPECT_TRUE(app::inside(dir / "a", dir / "a" / "b" / "c" / "d"));
    EXPECT_TRUE(app::inside(dir / "a" / "", dir / "a" / "b"));
    EXPECT_TRUE(app::inside(dir / "a", dir / "a" / "b" / ".." / "b"));
    EXPECT_FALSE(app::inside(dir / "a" / "b", dir / "a"));
    // Names are compared whole: "ab" begins with "a" but is a sibling.
    EXPECT_FALSE(app::inside(dir / "a", dir / "ab"));
    EXPECT_FALSE(app::inside(dir / "a", fs::path()));
}

TEST(InstallPageChoices, EachRefusalInTurn) {
    TempDir dir;
    fs::path folder = dir / "inst";
    fs::path iso = dir / "game.iso";
    olvane_test::write_file(iso, "iso");
    fs::create_directories(dir / "ex");
    olvane_test::write_file(dir / "ex" / "default.xbe", "xbe");
    fs::create_directories(dir / "notgame");
    olvane_test::write_file(dir / "full" / "photo.jpg", "");
    olvane_test::write_file(dir / "afile", "x");

    fs::path too_long = path_of_units(dir.path, 71);
    fs::path just_fits = path_of_units(dir.path, 70);
    // A character outside the basic plane counts two code units.
    std::string head = text(dir.path / "");
    // The emoji takes four bytes but two UTF-16 units. With a 30-byte head that makes 30 + 2 + 39
    // = 71 units, against 70 code points and 73 bytes, so only a count in UTF-16 units gives the
    // 71 in the expected message.
    fs::path wide = app::path_of(head + "\xF0\x9F\x98\x80" + std::string(70 - head.size() - 1, 'c'));

    // The first problem found is the one returned, so the rows also fix the order of the checks:
    // with dir / "ex" as both folder and dump, the not-empty message wins over the one about
    // nesting.
    struct Case {
        fs::path folder, dump;
        std::string problem;
    } cases[] = {
        {folder, iso, ""},
        {folder, dir / "ex", ""},
        {just_fits, iso, ""},
        {too_long, iso,
         "Choose a shorter folder path: this one has 71 characters, and the game can be built in at most 70."},
        {wide, iso,
         "Choose a shorter folder path: this one has 71 characters, and the game can be built in at most 70."},
        {dir / "afile", iso, text(dir / "afile") + " is a file, not a folder."},
        {dir / "full", iso,
         "That folder is not empty (it holds \"photo.jpg\"). Choose an empty folder, or add a new folder name at the "
         "end of the path: it is created."},
        {folder, "", "Choose your copy of the game: a disc image (.iso) or an extracted folder."},
        {folder, "game.iso", "Choose your game copy with a full path."},
        {folder, dir / "missing.iso", "Your game copy was not found: " + text(dir / "missing.iso")},
        {folder, dir / "notgame",
         "That folder is not an extracted Xbox game: it has no default.xbe. Choose the folder that holds default.xbe, "
         "or the disc image."},
        {dir / "ex", dir / "ex",
         "That folder is not empty (it holds \"default.xbe\"). Choose an empty folder, or add a new folder name at "
         "the end of the path: it is created."},
        {dir / "ex" / "new", dir / "ex",
         "The install folder is inside your game copy. Choose a folder elsewhere to install in."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::choices_problem(c.folder, c.dump), c.problem) << text(c.folder) << " | " << text(c.dump);

    // The game copy equal to, or below, an empty install folder.
    fs::create_directories(dir / "empty" / "copy");
    olvane_test::write_file(dir / "empty" / "copy" / "default.xbe", "");
    // Without this marker "copy" would be a foreign entry, and the not-empty refusal would come
    // before the nesting check is reached.
    olvane_test::write_file(dir / "empty" / ".vantor-portable", "");
    EXPECT_EQ(app::choices_problem(dir / "empty", dir / "empty" / "copy"),
              "Your game copy is inside the install folder. Choose a folder elsewhere to install in.");
}

// Retry mode is sticky for the process, so this runs last.
TEST(InstallPageChoices, RetryModeChecksOnlyTheFolder) {
    TempDir dir;
    // 90 units are over the build limit of 70 but under the 150 bytes folder_problem allows, so
    // only the limit that retry mode drops is exceeded.
    fs::path too_long = path_of_units(dir.path, 90);
    // The last argument turns retry mode on. choices_problem takes no such argument and reads the
    // mode from the page's state, so this call has to come first.
    app::install_page_show(text(too_long), "", "Could not update", true);
    EXPECT_TRUE(app::install_page_up());
    EXPECT_TRUE(app::install_page_retry());
    EXPECT_EQ(app::install_page_error(), "Could not update");
    // Outside retry mode this call would be refused twice over, for the long folder and for the
    // empty game copy.
    EXPECT_EQ(app::choices_problem(too_long, ""), "");
    // The folder's own checks still apply in retry mode.
    EXPECT_EQ(app::choices_problem("relative", ""), "Choose a full folder path.");
}
