// The app's screens in a UI context without a window: frames are drawn by hand through `app::screen_draw`, the
// page's text is read back through ImGui's text log and the buttons are pressed through their UI targets. The
// engine is the stand-in following a plan.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <imgui.h>
#include <imgui_internal.h>

#include "app.h"
#include "app_os.h"
#include "app_screens.h"
#include "json_values.h"
#include "pc_ui.h"
#include "setup_runs.h"
#include "start_up.h"
#include "test_support.h"
#include "uninstall.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

namespace {

constexpr float k_width = 1100, k_height = 720;

bool windows_build() { return std::string(OLVANE_EXE_SUFFIX) == ".exe"; }

// A playable receipt in `root` (the engine writes one at the end of an install).
void write_receipt(const fs::path &root, const fs::path &data, const std::string &version) {
    const fs::path source = root / "game";
    fs::create_directories(source);
    fs::create_directories(data);
    write_file(root / "installed.json",
               "{\"data\": \"" + app::json_escaped(data) + "\", \"source\": \"" + app::json_escaped(source) +
                   "\", \"executable\": \"" + app::json_escaped(olvane_test::standin_path()) + "\", \"version\": \"" +
                   version + "\"}\n");
}

size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct Screens : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path plan = dir / "plan.txt";
    fs::path report = dir / "report.json";
    std::string text; // what the last frame drew
    bool drew = false;

    void SetUp() override {
        app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit"); // targets are recorded only in scripted runs
        app::os::set_env("OLVANE_STANDIN_PLAN", plan.u8string());
        app::os::set_env("SETUP_TEST_REPORT", report.u8string());
        app::os::set_env("VANTOR_LOG_DIR", (dir / "logs").u8string());
        app::os::set_env("VANTOR_APP_USER_BASE", (dir / "user").u8string());
        const fs::path runtime =
            windows_build() ? payload / "python" / "python.exe" : payload / "python" / "bin" / "python3";
        fs::create_directories(runtime.parent_path());
        fs::copy_file(olvane_test::standin_path(), runtime);
        write_file(payload / "engine" / "engine.py", "# the stand-in reads the plan instead\n");
        write_file(plan, "exit 0\n");
        fs::create_directories(root);
        fs::create_directories(data);
        ui_lock();
        ui_context_begin(nullptr);
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_HasGamepad;
        ui_unlock();
        // The first frame's work happens once per process, before any case sets its own state.
        app::set_payload({});
        frame();
        app::set_payload(payload);
        app::set_payload_fields("1.3.0", "");
        app::install() = app::Install{};
        app::install().root = root;
        app::g_screen = app::Screen::None;
        app::g_form_error.clear();
        app::g_first_setup = false;
        app::g_run = app::Run{};
        frames(2);
    }
    void TearDown() override {
        if (app::g_run.process.id != 0)
            app::os::wait(app::g_run.process);
        app::g_run = app::Run{};
        app::g_screen = app::Screen::None;
        ui_lock();
        ui_context_end();
        ui_unlock();
        app::set_payload({});
        app::unlock_install();
        app::install() = app::Install{};
        for (const char *name : {"OLVANE_LAUNCHER_SCRIPT", "OLVANE_STANDIN_PLAN", "SETUP_TEST_REPORT", "VANTOR_LOG_DIR",
                                 "VANTOR_APP_USER_BASE"})
            app::os::unset_env(name);
    }

    // One frame of the window; `body` draws instead of the app screens when given.
    UiResult frame(const std::function<void()> &body = {}) {
        UiResult result{};
        ui_lock();
        ui_sdl_frame(k_width, k_height, 1);
        ImGui::NewFrame();
        ui_clear_targets();
        ImGui::LogToBuffer();
        if (body)
            body();
        else
            drew = app::screen_draw(k_width, k_height, &result);
        text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::Render();
        ui_unlock();
        return result;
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
    void with_io(const std::function<void(ImGuiIO &)> &feed) {
        ui_lock();
        feed(ImGui::GetIO());
        ui_unlock();
    }
    UiResult click(const char *target) {
        float x = 0, y = 0;
        ui_lock();
        bool found = ui_test_target(target, &x, &y);
        ui_unlock();
        EXPECT_TRUE(found) << target;
        with_io([&](ImGuiIO &io) { io.AddMousePosEvent(x, y); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, true); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, false); });
        UiResult result = frame();
        with_io([](ImGuiIO &io) { io.AddMousePosEvent(-1, -1); });
        frames(2);
        return result;
    }
    void press(ImGuiKey key) {
        with_io([key](ImGuiIO &io) { io.AddKeyEvent(key, true); });
        frame();
        with_io([key](ImGuiIO &io) { io.AddKeyEvent(key, false); });
        frames(2);
    }
    bool start(bool hd = false) {
        return app::start("install", "SETTING UP YOUR GAME", root.u8string(), data.u8string(), "", hd);
    }
    // Frames until the run has ended.
    void finish_run() {
        for (int waited = 0; app::g_run.process.id != 0 && waited < 20000; waited += 5) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(app::g_run.process.id, 0) << "the engine did not end";
        frames(3);
    }
    void wait_for_stage(int stage) {
        for (int waited = 0; app::g_run.stage < stage && waited < 20000; waited += 5) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(app::g_run.stage, stage);
        frames(2);
    }
};

// ---- Page frame ---------------------------------------------------------------------------------------------------

TEST_F(Screens, PageFrameDrawsOneActionSeparator) {
    frame([] {
        app::page_begin(k_width, k_height, "A HEADING");
        ImGui::TextUnformatted("the body");
        app::page_actions();
        app::page_actions(); // a page's own call and page_end's
        ImGui::TextUnformatted("the actions");
        app::page_end();
    });
    EXPECT_NE(text.find("VANTOR OLVANE"), std::string::npos) << text;
    EXPECT_NE(text.find("/ v1.3.0"), std::string::npos) << text;
    EXPECT_NE(text.find("A HEADING"), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "--------------------------------"), 2u) << text; // under the brand line, above actions
    EXPECT_LT(text.find("the body"), text.find("the actions"));
}

TEST_F(Screens, BackIsAPressWithNoPopupAndNoTyping) {
    bool back = false;
    bool popup = false;
    bool field = false;
    char buffer[64] = "";
    auto body = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(k_width, k_height));
        ImGui::Begin("probe");
        if (field) {
            ImGui::SetKeyboardFocusHere();
            ImGui::InputText("path", buffer, sizeof buffer);
        }
        if (popup)
            ImGui::OpenPopup("probe popup");
        if (ImGui::BeginPopup("probe popup")) {
            ImGui::TextUnformatted("inside");
            back = back || app::back_pressed();
            ImGui::EndPopup();
        }
        back = back || app::back_pressed();
        ImGui::End();
    };
    auto press_escape = [&] {
        back = false;
        for (int i = 0; i < 3; ++i)
            frame(body);
        with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Escape, true); });
        frame(body);
        bool seen = back;
        with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Escape, false); });
        frame(body);
        return seen;
    };
    EXPECT_TRUE(press_escape());

    with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_GamepadFaceRight, true); });
    back = false;
    frame(body);
    EXPECT_TRUE(back);
    with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_GamepadFaceRight, false); });
    frame(body);

    popup = true;
    EXPECT_FALSE(press_escape()) << "a popup is open";
    popup = false;
    frames(2);

    field = true;
    EXPECT_FALSE(press_escape()) << "typing in a field";
}

// ---- Precedence and hooks -----------------------------------------------------------------------------------------

TEST_F(Screens, HandOffClosesTheWindowWithoutDrawing) {
    app::g_handoff_started = true;
    app::g_screen = app::Screen::Finished;
    UiResult result = frame();
    app::g_handoff_started = false;
    EXPECT_TRUE(drew);
    EXPECT_TRUE(result.leave);
    EXPECT_EQ(text.find("VANTOR OLVANE"), std::string::npos) << text;
}

TEST_F(Screens, NoScreenLeavesTheFrameToTheLauncher) {
    frame();
    EXPECT_FALSE(drew);
    EXPECT_FALSE(app::screen_busy());
}

TEST_F(Screens, OpenersAndHooks) {
    app::g_form_error = "old";
    app::screen_open_maintenance();
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_TRUE(app::g_form_error.empty());

    app::g_hd = false;
    app::g_screen = app::Screen::None;
    pc_app_setup_hd();
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_TRUE(app::g_hd);
    EXPECT_EQ(app::g_form_error, "Upscaled Original Textures are selected. Repair game will generate any missing "
                                 "upscaled textures and keep your saves/settings. Allow 15 GiB extra working space.");
    app::g_hd = false;

    app::g_form_error = "old";
    pc_app_open_uninstall();
    EXPECT_EQ(app::g_screen, app::Screen::Uninstall);
    EXPECT_TRUE(app::g_form_error.empty());

    EXPECT_EQ(pc_app_beside_play_width(), 0.0f); // nothing playable: no room beside Play
}

// ---- Progress page ------------------------------------------------------------------------------------------------

TEST_F(Screens, ProgressPageAndCancel) {
    // The engine reaches the build, then waits for the cancel file and ends as cancelled.
    write_file(plan, "write {opt:--status-file} Build 3 of 9\n"
                     "append {opt:--log} Preparing verified release source\\nVerified extraction\\nLift done\\n"
                     "Build 3 of 9\\n\n"
                     "wait-file {opt:--cancel-file} 20000\n"
                     "exit-if-file {opt:--cancel-file} 6\n"
                     "exit 4\n");
    ASSERT_TRUE(start()) << app::g_form_error;
    EXPECT_TRUE(app::screen_busy());
    wait_for_stage(5);
    EXPECT_TRUE(drew);
    EXPECT_NE(text.find("SETTING UP YOUR GAME"), std::string::npos) << text;
    EXPECT_NE(text.find("[x] Check your game files"), std::string::npos) << text;
    EXPECT_NE(text.find("[>] Build the game"), std::string::npos) << text;
    EXPECT_NE(text.find("[ ] Finish setup"), std::string::npos) << text;
    EXPECT_EQ(text.find("Upscaled Original Textures"), std::string::npos) << "the run has no upscaled textures";
    EXPECT_NE(text.find("Preparing your local game. This can take several minutes."), std::string::npos);
    EXPECT_NE(text.find(" elapsed"), std::string::npos);
    EXPECT_EQ(text.find("Build 3 of 9"), std::string::npos) << "technical details are closed at first";
    EXPECT_FALSE(shown("setup.cancel-confirm"));

    // Cancel twice quickly: one popup.
    click("setup.cancel");
    press(ImGuiKey_Escape); // Escape in the popup keeps installing
    EXPECT_FALSE(shown("setup.cancel-confirm"));
    frames(2);
    click("setup.cancel");
    ASSERT_TRUE(shown("setup.cancel-confirm")) << text;
    EXPECT_NE(text.find("Your existing game and saves will be kept."), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "Keep installing"), 1u);
    EXPECT_FALSE(fs::exists(app::g_run.cancel));
    click("setup.cancel-confirm");
    EXPECT_TRUE(app::g_run.cancelling);
    EXPECT_FALSE(shown("setup.cancel-confirm"));

    finish_run();
    EXPECT_EQ(app::g_run.exit_code, 6);
    EXPECT_NE(text.find("CANCELLED"), std::string::npos) << text;
    EXPECT_NE(text.find("[x] Prepare the build"), std::string::npos) << text;
    EXPECT_NE(text.find("[!] Build the game"), std::string::npos) << text;
    EXPECT_NE(text.find("[ ] Finish setup"), std::string::npos) << text;
    EXPECT_TRUE(shown("setup.retry"));
    EXPECT_TRUE(shown("setup.back")); // nothing playable
    EXPECT_FALSE(shown("setup.continue"));
    EXPECT_FALSE(shown("setup.install-tools"));
    EXPECT_FALSE(app::screen_busy());
}

TEST_F(Screens, StoppingSetupOnceCancelled) {
    write_file(plan, "wait-file {opt:--cancel-file}.release 20000\nexit 6\n");
    ASSERT_TRUE(start(true));
    frames(2);
    EXPECT_NE(text.find("[ ] Upscaled Original Textures"), std::string::npos) << "eight stages with them";
    app::screen_request_cancel();
    frames(2);
    EXPECT_NE(text.find("Stopping setup..."), std::string::npos) << text;
    // The disabled Cancel does nothing.
    click("setup.cancel");
    EXPECT_FALSE(shown("setup.cancel-confirm"));
    write_file(fs::path(app::g_run.cancel.u8string() + ".release"), "");
    finish_run();
}

// ---- Result page --------------------------------------------------------------------------------------------------

TEST_F(Screens, ReadyToPlay) {
    write_file(plan, "write {opt:--status-file} Preparing verified release source\n"
                     "exit 0\n");
    write_receipt(root, data, "1.3.0");
    ASSERT_TRUE(start());
    finish_run();
    EXPECT_NE(text.find("READY TO PLAY"), std::string::npos) << text;
    EXPECT_NE(text.find("Version 1.3.0 is installed. Preparing verified release source"), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "[x] "), 7u) << "every stage is done, whatever was reached: " << text;
    EXPECT_FALSE(shown("setup.retry"));
    EXPECT_FALSE(shown("setup.back"));
    EXPECT_FALSE(shown("setup.optimize-after-update")) << "not after a first install";
    UiResult played = click("setup.play");
    EXPECT_TRUE(played.play);
    UiResult left = click("Quit");
    EXPECT_TRUE(left.leave);
    click("setup.continue");
    EXPECT_EQ(app::g_screen, app::Screen::None);
    EXPECT_FALSE(drew);
}

TEST_F(Screens, BuildToolsMissing) {
    write_file(plan, "on --bundled-only\nreport {env:SETUP_TEST_REPORT}\nwrite {opt:--status-file} Checking the Build Tools\nexit 3\n");
    ASSERT_TRUE(start());
    finish_run();
    EXPECT_NE(text.find("SETUP STOPPED"), std::string::npos) << text;
    EXPECT_NE(text.find("Building the game needs Microsoft's C++ Build Tools."), std::string::npos) << text;
    EXPECT_NE(text.find("[!] Check the build tools"), std::string::npos) << text;
    EXPECT_EQ(text.find("still playable"), std::string::npos);

    click("setup.install-tools");
    finish_run();
    EXPECT_NE(read_file(report).find("--install-prerequisites"), std::string::npos) << read_file(report);
    click("setup.retry");
    finish_run();
    EXPECT_EQ(read_file(report).find("--install-prerequisites"), std::string::npos) << "Try again asks for no tools";
    EXPECT_EQ(app::g_request.operation, "install");
}

TEST_F(Screens, RestartWindowsAfterTheBuildTools) {
    // A POSIX exit status cannot carry 3010, so the run's end is set as the engine would leave it on Windows.
    app::g_run = app::Run{};
    app::g_run.operation = "install";
    app::g_run.exit_code = 3010;
    app::g_run.stage = 2;
    app::g_screen = app::Screen::Finished;
    frames(3);
    EXPECT_NE(text.find("Restart Windows, then open Vantor Olvane again"), std::string::npos) << text;
    EXPECT_NE(text.find("Setup stopped."), std::string::npos) << "no status line";
    EXPECT_NE(text.find("[!] Check the build tools"), std::string::npos) << text;
    EXPECT_FALSE(shown("setup.retry"));
    EXPECT_FALSE(shown("setup.continue"));
    EXPECT_TRUE(shown("setup.back"));

    // With a playable install the player may go back to the launcher.
    write_receipt(root, data, "1.2.0");
    std::string why;
    ASSERT_TRUE(app::load_install(&why)) << why;
    frames(3);
    EXPECT_NE(text.find("The installed game is unchanged and still playable."), std::string::npos) << text;
    EXPECT_TRUE(shown("setup.continue"));
    EXPECT_FALSE(shown("setup.play"));
    EXPECT_FALSE(shown("setup.back"));
}

TEST_F(Screens, ChangeSetupOptionsGoesBackToTheWizardWithItsFields) {
    write_file(plan, "exit 4\n");
    app::set_field(app::g_dump, "/my game copy");
    ASSERT_TRUE(start());
    finish_run();
    click("setup.back");
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
    EXPECT_STREQ(app::g_dump, "/my game copy");

    // The Back gesture does the same.
    ASSERT_TRUE(start());
    finish_run();
    app::g_screen = app::Screen::Finished;
    frames(2);
    press(ImGuiKey_Escape);
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
}

TEST_F(Screens, TryAgainThatCannotStartStaysOnThePage) {
    write_file(plan, "exit 4\n");
    ASSERT_TRUE(start());
    finish_run();
    app::set_payload({});
    click("setup.retry");
    EXPECT_EQ(app::g_screen, app::Screen::Finished);
    EXPECT_EQ(app::g_form_error,
              "This copy of the app has no setup files. Start it with --payload <setup payload folder>.");
}

} // namespace
