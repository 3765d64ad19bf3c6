// The install page in a UI context without a window, in a test program that carries the stand-in payload: the
// choices are clicked through their UI targets, the worker really copies, and the relaunch it leaves is read back.
#include "self_install.h"

#include "app_screens.h"

#include "app.h"
#include "app_os.h"
#include "pc_ui.h"
#include "paths.h"
#include "test_support.h"
#include "ui_frames.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using olvane_test::TempDir;

namespace {

constexpr float k_width = 1100, k_height = 720;

struct Page : ::testing::Test {
    TempDir dir;
    fs::path base = dir / "base";
    fs::path iso = dir / "game.iso";
    ui_frames::Frames ui;
    bool up = false; // the page was still up in the last frame

    void SetUp() override {
        app::os::set_env("VANTOR_APP_USER_BASE", base.u8string());
        fs::create_directories(base / "Desktop");
        olvane_test::write_file(iso, "iso");
        app::relaunch().clear();
        ui.width = k_width;
        ui.height = k_height;
        ui.draw = [this](UiResult *result) { up = app::install_screen_draw(k_width, k_height, result); };
        ui.open();
    }
    void TearDown() override {
        for (int i = 0; i < 500 && app::install_busy(); ++i)
            ui.frame();
        ui.close();
        app::os::unset_env("VANTOR_APP_USER_BASE");
    }

    // Frames until the page asks the loop to leave or shows an error; false when neither comes.
    bool until_done() {
        for (int i = 0; i < 1500; ++i) {
            ui.frame();
            if (ui.left || (!app::install_busy() && !app::install_page_error().empty()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::vector<std::string> expected(const fs::path &folder, const std::vector<std::string> &tail) {
        std::vector<std::string> want = {app::text_of(folder / app::k_program)};
        want.insert(want.end(), tail.begin(), tail.end());
        return want;
    }
};

// Windows unpacks with tar.exe or PowerShell, which a Wine prefix lacks unless it was given the stand-in tar.exe; the
// rest of the page works there all the same.
bool can_unpack(const fs::path &scratch) {
    std::string zip = olvane_test::read_file(olvane_test::fixtures() / "install" / "with_manifest.zip");
    auto bytes = reinterpret_cast<const unsigned char *>(zip.data());
    auto size = static_cast<uint32_t>(zip.size());
    return app::unpack_bytes(bytes, size, app::sha256(bytes, size), scratch / "probe").empty();
}

} // namespace

TEST_F(Page, AFolderThatTakesNoFileKeepsThePageUpWithTheReason) {
    olvane_test::write_file(dir / "afile", "x");
    fs::path folder = dir / "afile" / "inst";
    app::install_page_show(app::text_of(folder), app::text_of(iso), "", false);
    ui.frames(2);
    ASSERT_TRUE(ui.click("install.start"));
    ASSERT_TRUE(until_done());
    EXPECT_FALSE(ui.left);
    EXPECT_EQ(app::install_page_error(), "Files cannot be created in " + app::text_of(folder) + ".");
    EXPECT_TRUE(app::relaunch().empty());
    ui.frame();
    EXPECT_TRUE(up); // still up, and INSTALL can be pressed again
}

// The folder dialog's answer: a folder that holds other things gets a VantorOlvane folder of its own inside.
TEST_F(Page, AChosenFolderThatHoldsOtherFilesGetsItsOwnSubfolder) {
    fs::create_directories(dir / "empty");
    olvane_test::write_file(dir / "full" / "photo.jpg", "");
    olvane_test::write_file(dir / "before" / ".vantor-portable", "");
    olvane_test::write_file(dir / "before" / "notes.txt", "");
    olvane_test::write_file(dir / "own" / "payload.sha256", "");
    struct Case {
        fs::path chosen, folder;
    } cases[] = {
        {dir / "full", dir / "full" / "VantorOlvane"},
        {dir / "empty", dir / "empty"},
        {dir / "missing", dir / "missing"},
        {dir / "before", dir / "before"}, // a folder the page made before
        {dir / "own", dir / "own"},
    };
    for (const Case &c : cases) {
        app::install_page_show(app::text_of(dir / "start"), app::text_of(iso), "an old error", false);
        ui.frame();
        const std::string chosen = app::text_of(c.chosen);
        const char *const answer[] = {chosen.c_str(), nullptr};
        app::picked_folder(nullptr, answer, 0);
        ui.frame();
        EXPECT_EQ(app::install_page_folder(), app::text_of(c.folder)) << chosen;
        EXPECT_EQ(app::install_page_error(), "") << chosen;
    }
    // A cancelled dialog changes nothing.
    const char *const none[] = {nullptr};
    app::picked_folder(nullptr, none, 0);
    app::picked_folder(nullptr, nullptr, 0);
    ui.frame();
    EXPECT_EQ(app::install_page_folder(), app::text_of(dir / "own"));
}

// A dialog opened before INSTALL that answers while the copy runs must not change what is started afterwards.
TEST_F(Page, ADialogAnswerDuringTheCopyWaitsUntilItEnds) {
    if (!can_unpack(dir.path))
        GTEST_SKIP() << "unpacking needs tar.exe or PowerShell, and this Wine prefix has neither";
    fs::path folder = dir / "inst";
    app::install_page_show(app::text_of(folder), app::text_of(iso), "", false);
    ui.frames(2);
    ASSERT_TRUE(ui.click("install.start"));
    ASSERT_TRUE(app::install_busy());
    const std::string other_folder = app::text_of(dir / "other"), other_dump = app::text_of(dir / "other.iso");
    const char *const folder_answer[] = {other_folder.c_str(), nullptr};
    const char *const dump_answer[] = {other_dump.c_str(), nullptr};
    app::picked_folder(nullptr, folder_answer, 0);
    ui.frame();
    app::picked_dump(nullptr, dump_answer, 0);
    ASSERT_TRUE(until_done()) << app::install_page_error();
    ASSERT_TRUE(ui.left) << app::install_page_error();
    EXPECT_EQ(app::relaunch(), expected(folder, {"--first-setup", "1", "0", app::text_of(iso)}));
    EXPECT_FALSE(fs::exists(dir / "other"));
    ui.frame(); // the waiting answer is taken now
    app::relaunch().clear();
    ui.left = false;
}

TEST_F(Page, TheExperienceChoicesReachTheFirstSetupAndRetryModeCarriesNone) {
    if (!can_unpack(dir.path))
        GTEST_SKIP() << "unpacking needs tar.exe or PowerShell, and this Wine prefix has neither";
    // Original after ticking Upscaled Original Textures: the first setup goes without them.
    fs::path folder = dir / "inst";
    app::install_page_show(app::text_of(folder), app::text_of(iso), "", false);
    ui.frames(2);
    ASSERT_TRUE(ui.click("install.modern"));
    ASSERT_TRUE(ui.click("install.hd"));
    ASSERT_TRUE(ui.click("install.original"));
    ASSERT_TRUE(ui.click("install.start"));
    ASSERT_TRUE(until_done()) << app::install_page_error();
    ASSERT_TRUE(ui.left) << app::install_page_error();
    EXPECT_EQ(app::relaunch(), expected(folder, {"--first-setup", "0", "0", app::text_of(iso)}));
    EXPECT_EQ(olvane_test::read_file(folder / ".vantor-portable"), app::k_portable_text);
    EXPECT_TRUE(app::same_folder(app::recorded_home(), folder));
    EXPECT_TRUE(fs::exists(base / "Desktop" / app::os::shortcut_file_name()));

    // The box cannot be changed with Original, and Modern again brings the ticked box back.
    app::relaunch().clear();
    ui.left = false;
    fs::path second = dir / "inst2";
    app::install_page_show(app::text_of(second), app::text_of(iso), "", false);
    ui.frames(2);
    ASSERT_TRUE(ui.click("install.hd"));
    ASSERT_TRUE(ui.click("install.modern"));
    ASSERT_TRUE(ui.click("install.start"));
    ASSERT_TRUE(until_done()) << app::install_page_error();
    EXPECT_EQ(app::relaunch(), expected(second, {"--first-setup", "1", "1", app::text_of(iso)}));

    // Retry mode: only the folder, no first setup, no marker or shortcut, and a folder of any length.
    app::relaunch().clear();
    ui.left = false;
    fs::path home = dir / "retry-home-with-a-rather-long-name-that-a-fresh-install-would-refuse";
    fs::remove(base / "Desktop" / app::os::shortcut_file_name());
    app::install_page_show(app::text_of(home), "", "Could not update the installed app: reason", true);
    ui_lock();
    ui_clear_targets();
    ui_unlock();
    ui.frames(2);
    EXPECT_FALSE(ui.shown("install.dump"));
    EXPECT_FALSE(ui.shown("install.modern"));
    ASSERT_TRUE(ui.click("install.start"));
    ASSERT_TRUE(until_done()) << app::install_page_error();
    ASSERT_TRUE(ui.left) << app::install_page_error();
    EXPECT_EQ(app::relaunch(), expected(home, {}));
    EXPECT_TRUE(fs::is_regular_file(home / "payload" / "manifest.json"));
    EXPECT_FALSE(fs::exists(home / ".vantor-portable"));
    EXPECT_FALSE(fs::exists(base / "Desktop" / app::os::shortcut_file_name()));
}
