// The free-space review: the verdict on measured amounts, the path rules, and the check itself on real folders
// (sparse files stand in for a large game copy, so nothing big is written).
#include <gtest/gtest.h>

#include "free_space.h"

#include "test_support.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t k_gib = 1073741824ull;

void sparse_file(const fs::path &path, uint64_t size) {
    olvane_test::write_file(path, "");
    fs::resize_file(path, size);
}

std::string u8(const fs::path &p) { return p.u8string(); }

const char *const k_nested = "Choose separate, non-nested folders for your game copy, installation and game data.";

} // namespace

TEST(FreeSpaceVerdict, MessagesAndLimits) {
    struct Case {
        uint64_t copy;
        bool hd, same;
        uint64_t install_free, data_free;
        bool valid;
        const char *text;
    } cases[] = {
        {15 * k_gib / 2, false, true, 30 * k_gib, 30 * k_gib, true,
         "Setup working space: 20.5 GiB required; 30.0 GiB available on the destination drive. Includes the game-copy "
         "space and temporary build files."},
        {15 * k_gib / 2, true, true, 30 * k_gib, 30 * k_gib, false,
         "Not enough free space. Setup working space: 35.5 GiB required; 30.0 GiB available on the destination drive. "
         "Includes the game-copy space and temporary build files and optional HD generation."},
        {15 * k_gib / 2, false, false, 10 * k_gib, 50 * k_gib, false,
         "Not enough free space. Install drive: 12 GiB required, 10.0 GiB available. Data drive: 8.5 GiB required, "
         "50.0 GiB available. Includes temporary working space."},
        // Exactly enough counts as enough, on one drive and on two.
        {k_gib, false, true, 14 * k_gib, 0, true,
         "Setup working space: 14.0 GiB required; 14.0 GiB available on the destination drive. Includes the game-copy "
         "space and temporary build files."},
        {k_gib, false, false, 12 * k_gib, 2 * k_gib, true,
         "Install drive: 12 GiB required, 12.0 GiB available. Data drive: 2.0 GiB required, 2.0 GiB available. "
         "Includes temporary working space."},
        // The data drive short by one byte; the other drive's room does not help.
        {k_gib, false, false, 100 * k_gib, 2 * k_gib - 1, false, nullptr},
    };
    for (const Case &c : cases) {
        app::SpaceReview review = app::space_verdict(c.copy, c.hd, c.same, c.install_free, c.data_free);
        EXPECT_EQ(review.valid, c.valid) << review.text;
        if (c.text)
            EXPECT_EQ(review.text, c.text);
        else
            EXPECT_EQ(review.text.rfind("Not enough free space. ", 0), 0u) << review.text;
    }
}

TEST(FreeSpacePaths, ContainsComparesWholeElements) {
    struct Case {
        const char *a, *b;
        bool contains;
    } cases[] = {
        {"/games/vantor", "/games/vantor/data", true},  {"/games/vantor", "/games/vantor", true},
        {"/games/vantor/", "/games/vantor/data", true}, // a typed trailing separator names the same folder
        {"/games/vantor", "/games/vantor/", true},      {"/games/vantor", "/games/vantorium", false},
        {"/games/vantor/data", "/games/vantor", false}, {"/games/a", "/games/b", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::contains_path(fs::path(c.a).lexically_normal(), fs::path(c.b).lexically_normal()), c.contains)
            << c.a << " / " << c.b;
}

TEST(FreeSpacePaths, ExistingParentWalksUp) {
    olvane_test::TempDir dir;
    EXPECT_EQ(app::existing_parent(dir.path / "not" / "there" / "yet"), dir.path);
    olvane_test::write_file(dir / "file.iso", "x");
    EXPECT_EQ(app::existing_parent(dir / "file.iso"), dir / "file.iso");
    EXPECT_EQ(app::existing_parent(fs::path()), fs::path());
    fs::path root = dir.path.root_path();
    EXPECT_EQ(app::existing_parent(root), root);
}

struct Review : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path copy = dir / "copy";
    fs::path install = dir / "install";
    fs::path data = dir / "data";
};

TEST_F(Review, NestedLocationsWhateverTheSpace) {
    fs::create_directories(copy);
    olvane_test::write_file(copy / "default.xbe", "xbe");
    struct Case {
        fs::path dump, root, data;
    } cases[] = {
        {copy, install, install / "data"},                      // data inside the install folder
        {copy, data / "game", data},                            // install inside the data folder
        {copy, copy / "game", data},                            // install inside the game copy
        {copy, install, copy / "saves"},                        // data inside the game copy
        {install / "copy", install, data},                      // the game copy inside the install folder
        {data / "copy.iso", install, data}, {copy, copy, data}, // the same folder twice
    };
    for (const Case &c : cases) {
        app::SpaceReview review = app::review_space(u8(c.dump), u8(c.root), u8(c.data), false);
        EXPECT_FALSE(review.valid);
        EXPECT_EQ(review.text, k_nested) << u8(c.dump) << " " << u8(c.root) << " " << u8(c.data);
    }
}

TEST_F(Review, GameCopyMustBeThere) {
    app::SpaceReview missing = app::review_space(u8(dir / "nothing.iso"), u8(install), u8(data), false);
    EXPECT_FALSE(missing.valid);
    EXPECT_EQ(missing.text, "The selected game copy was not found.");

    fs::create_directories(copy / "media");
    app::SpaceReview no_xbe = app::review_space(u8(copy), u8(install), u8(data), false);
    EXPECT_FALSE(no_xbe.valid);
    EXPECT_EQ(no_xbe.text, "Choose the extracted Xbox folder containing default.xbe.");

    // An earlier setup copied the game into the data folder: the copy is not looked at and counts as empty.
    olvane_test::write_file(data / "extraction-state.json", "{}");
    app::SpaceReview again = app::review_space(u8(copy), u8(install), u8(data), false);
    EXPECT_NE(again.text.find("13.0 GiB required"), std::string::npos) << again.text;

    // A folder of that name is no record of an earlier setup.
    fs::remove(data / "extraction-state.json");
    fs::create_directories(data / "extraction-state.json");
    EXPECT_EQ(app::review_space(u8(copy), u8(install), u8(data), false).text,
              "Choose the extracted Xbox folder containing default.xbe.");
}

TEST_F(Review, MeasuresTheCopyOnTheNearestExistingFolder) {
    // The install and data folders do not exist yet: measured on their nearest existing parent, the test's folder.
    sparse_file(dir / "game.iso", 15 * k_gib / 2);
    app::SpaceReview image = app::review_space(u8(dir / "game.iso"), u8(install / "a" / "b"), u8(data), false);
    fs::space_info room = fs::space(dir.path);
    bool fits = room.available >= 41 * k_gib / 2;
    EXPECT_EQ(image.valid, fits) << image.text;
    EXPECT_NE(image.text.find("Setup working space: 20.5 GiB required;"), std::string::npos) << image.text;

    // A folder copy: every file at any depth counts.
    fs::create_directories(copy / "media" / "deep");
    sparse_file(copy / "default.xbe", 2 * k_gib);
    sparse_file(copy / "media" / "deep" / "movie.xmv", k_gib / 2);
    app::SpaceReview folder = app::review_space(u8(copy), u8(install), u8(data), true);
    EXPECT_NE(folder.text.find("Setup working space: 30.5 GiB required;"), std::string::npos) << folder.text;
    EXPECT_NE(folder.text.find("and optional HD generation."), std::string::npos) << folder.text;
}

bool windows_build() { return std::string(OLVANE_EXE_SUFFIX) == ".exe"; }

TEST_F(Review, LinkedFoldersAreNotEntered) {
    fs::create_directories(copy);
    sparse_file(copy / "default.xbe", k_gib);
    fs::create_directories(dir / "elsewhere");
    std::error_code ec;
    fs::create_directory_symlink(dir / "elsewhere", copy / "linked", ec);
    if (ec)
        GTEST_SKIP() << "no folder links here: " << ec.message();
    // Big enough to change the verdict if it were counted; Wine's runtime refuses sparse files much larger.
    sparse_file(dir / "elsewhere" / "huge.bin", 8 * k_gib);
    app::SpaceReview review = app::review_space(u8(copy), u8(install), u8(data), false);
    EXPECT_NE(review.text.find("14.0 GiB required"), std::string::npos) << review.text;
}

TEST_F(Review, AnEntryThatCannotBeReadBecomesAMessage) {
    // A link to itself cannot be resolved: the system refuses the query instead of saying "not there".
    struct Case {
        const char *name;
        fs::path loop;
    } cases[] = {
        {"the data folder's extraction record", data / "extraction-state.json"},
        {"the game copy's default.xbe", copy / "default.xbe"},
        {"a file inside the game copy", copy / "media" / "loop.bin"},
    };
    for (const Case &c : cases) {
        fs::remove_all(copy);
        fs::remove_all(data);
        fs::create_directories(copy / "media");
        fs::create_directories(data);
        if (c.loop.filename() != "default.xbe")
            olvane_test::write_file(copy / "default.xbe", "xbe");
        std::error_code ec;
        fs::create_symlink(c.loop.filename(), c.loop, ec);
        if (ec)
            GTEST_SKIP() << "no links here: " << ec.message();
        app::SpaceReview review = app::review_space(u8(copy), u8(install), u8(data), false);
        EXPECT_FALSE(review.valid) << c.name;
        EXPECT_EQ(review.text.rfind("Could not check locations: could not read ", 0), 0u)
            << c.name << ": " << review.text;
        EXPECT_NE(review.text.find(u8(c.loop.filename())), std::string::npos) << c.name << ": " << review.text;
    }
    // A link to nothing is only not there: the copy is measured without it.
    fs::remove_all(copy);
    fs::remove_all(data);
    fs::create_directories(copy);
    olvane_test::write_file(copy / "default.xbe", "xbe");
    std::error_code ec;
    fs::create_symlink("gone.bin", copy / "dangling.bin", ec);
    ASSERT_FALSE(ec) << ec.message();
    app::SpaceReview review = app::review_space(u8(copy), u8(install), u8(data), false);
    EXPECT_NE(review.text.find("Setup working space: 13.0 GiB required;"), std::string::npos) << review.text;
}

TEST_F(Review, DriveWithoutADiskBecomesAMessage) {
    if (!windows_build())
        GTEST_SKIP() << "drive letters exist on Windows only";
    fs::create_directories(copy);
    olvane_test::write_file(copy / "default.xbe", "xbe");
    std::string missing; // a drive letter that names no drive here
    for (char letter = 'Q'; letter <= 'Y' && missing.empty(); ++letter) {
        std::error_code ec;
        std::string root = std::string(1, letter) + ":\\";
        if (!fs::exists(root, ec))
            missing = root;
    }
    if (missing.empty())
        GTEST_SKIP() << "every drive letter is taken";
    app::SpaceReview review = app::review_space(u8(copy), missing + "Games\\Vantor", u8(data), false);
    EXPECT_FALSE(review.valid);
    EXPECT_EQ(review.text.rfind("Could not check locations: ", 0), 0u) << review.text;
}
