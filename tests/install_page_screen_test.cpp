// The install page in a UI context without a window, in a test program that carries the stand-in payload: the
// choices are clicked through their UI targets, the worker really copies, and the relaunch it leaves is read back.
#include "self_install.h"

#include "app.h"
#include "app_os.h"
#include "pc_ui.h"
#include "record_file.h"
#include "test_support.h"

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
    bool left = false; // some frame asked the loop to leave

    void SetUp() override {
        app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit"); // targets are recorded only in scripted runs
        app::os::set_env("VANTOR_APP_USER_BASE", base.u8string());
        fs::create_directories(base / "Desktop");
        olvane_test::write_file(iso, "iso");
        app::relaunch().clear();
        ui_lock();
        ui_context_begin(nullptr);
        // No renderer: the atlas's textures are asked for and never uploaded, which is all a frame needs here.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        ui_unlock();
    }
    void TearDown() override {
        for (int i = 0; i < 500 && app::install_busy(); ++i)
            frame();
        ui_lock();
        ui_context_end();
        ui_unlock();
        app::os::unset_env("OLVANE_LAUNCHER_SCRIPT");
        app::os::unset_env("VANTOR_APP_USER_BASE");
    }

    bool frame() {
        ui_lock();
        ui_sdl_frame(k_width, k_height, 1);
        ImGui::NewFrame();
        UiResult result{};
        bool up = app::install_screen_draw(k_width, k_height, &result);
        ImGui::Render();
        ui_unlock();
        left = left || result.leave;
        return up;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    bool shown(const char *target) {
        float x, y;
        ui_lock();
        bool found = ui_test_target(target, &x, &y);
        ui_unlock();
        return found;
    }
    void click(const char *target) {
        float x = 0, y = 0;
        ui_lock();
        bool found = ui_test_target(target, &x, &y);
        ImGuiIO &io = ImGui::GetIO();
        if (found)
            io.AddMousePosEvent(x, y);
        ui_unlock();
        ASSERT_TRUE(found) << target;
        frame();
        ui_lock();
        io.AddMouseButtonEvent(0, true);
        ui_unlock();
        frame();
        ui_lock();
        io.AddMouseButtonEvent(0, false);
        ui_unlock();
        frames(2);
    }
    // Frames until the page asks the loop to leave or shows an error; false when neither comes.
    bool until_done() {
        for (int i = 0; i < 1500; ++i) {
            frame();
            if (left || (!app::install_busy() && !app::install_page_error().empty()))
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

// Windows unpacks with tar.exe or PowerShell, which Wine lacks; the rest of the page works there all the same.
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
    frames(2);
    click("install.start");
    ASSERT_TRUE(until_done());
    EXPECT_FALSE(left);
    EXPECT_EQ(app::install_page_error(), "Files cannot be created in " + app::text_of(folder) + ".");
    EXPECT_TRUE(app::relaunch().empty());
    EXPECT_TRUE(frame()); // still up, and INSTALL can be pressed again
}

TEST_F(Page, TheExperienceChoicesReachTheFirstSetupAndRetryModeCarriesNone) {
    if (!can_unpack(dir.path))
        GTEST_SKIP() << "unpacking needs tar.exe or PowerShell, and Wine has neither";
    // Original after ticking Upscaled Original Textures: the first setup goes without them.
    fs::path folder = dir / "inst";
    app::install_page_show(app::text_of(folder), app::text_of(iso), "", false);
    frames(2);
    click("install.modern");
    click("install.hd");
    click("install.original");
    click("install.start");
    ASSERT_TRUE(until_done()) << app::install_page_error();
    ASSERT_TRUE(left) << app::install_page_error();
    EXPECT_EQ(app::relaunch(), expected(folder, {"--first-setup", "0", "0", app::text_of(iso)}));
    EXPECT_EQ(olvane_test::read_file(folder / ".vantor-portable"), app::k_portable_text);
    EXPECT_TRUE(app::same_folder(app::recorded_home(), folder));
    EXPECT_TRUE(fs::exists(base / "Desktop" / app::os::shortcut_file_name()));

    // The box cannot be changed with Original, and Modern again brings the ticked box back.
    app::relaunch().clear();
    left = false;
    fs::path second = dir / "inst2";
    app::install_page_show(app::text_of(second), app::text_of(iso), "", false);
    frames(2);
    click("install.hd");
    click("install.modern");
    click("install.start");
    ASSERT_TRUE(until_done()) << app::install_page_error();
    EXPECT_EQ(app::relaunch(), expected(second, {"--first-setup", "1", "1", app::text_of(iso)}));

    // Retry mode: only the folder, no first setup, no marker or shortcut, and a folder of any length.
    app::relaunch().clear();
    left = false;
    fs::path home = dir / "retry-home-with-a-rather-long-name-that-a-fresh-install-would-refuse";
    fs::remove(base / "Desktop" / app::os::shortcut_file_name());
    app::install_page_show(app::text_of(home), "", "Could not update the installed app: reason", true);
    ui_lock();
    ui_clear_targets();
    ui_unlock();
    frames(2);
    EXPECT_FALSE(shown("install.dump"));
    EXPECT_FALSE(shown("install.modern"));
    click("install.start");
    ASSERT_TRUE(until_done()) << app::install_page_error();
    ASSERT_TRUE(left) << app::install_page_error();
    EXPECT_EQ(app::relaunch(), expected(home, {}));
    EXPECT_TRUE(fs::is_regular_file(home / "payload" / "manifest.json"));
    EXPECT_FALSE(fs::exists(home / ".vantor-portable"));
    EXPECT_FALSE(fs::exists(base / "Desktop" / app::os::shortcut_file_name()));
}
