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
#include "payload_fixture.h"
#include "pc_ui.h"
#include "setup_runs.h"
#include "start_up.h"
#include "test_support.h"
#include "text_count.h"
#include "ui_frames.h"
#include "uninstall.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

using payload_test::write_receipt;
using text_test::count_of;

namespace {

// Drives the app's screens through process-wide state in `app::`: a case writes a plan, starts a
// run, draws frames until the run ends or reaches a stage, then checks the captured text, the UI
// targets on show and the globals. The plan has to be on disk before the run starts, and the text
// checked is what the latest frames left in `ui.text`. Because the globals outlive a case, the
// fixture resets those it knows before and after, and a case that sets others puts them back
// itself. Some cases skip the engine and set the globals by hand.
constexpr float k_width = 1100, k_height = 720;

// Member order matters: the paths are built from `dir` by default initializers, so `dir` has to be
// declared first. It is also destroyed last, which keeps the temporary folder in place until the
// other members are gone.
struct Screens : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path plan = dir / "plan.txt";
    fs::path report = dir / "report.json";
    ui_frames::Frames ui;
    std::function<void()> body; // drawn instead of the app screens when set
    // Holds what the last `app::screen_draw` returned. A frame drawn through `body` leaves it as
    // it was, so read it only after a frame of the app screens.
    bool drew = false;

    void SetUp() override {
        payload_test::set_engine_env(dir.path, plan);
        payload_test::make_payload(payload);
        write_file(plan, "exit 0\n");
        fs::create_directories(root);
        fs::create_directories(data);
        ui.width = k_width;
        ui.height = k_height;
        ui.capture_text = true;
        // The lambda reads `body` again on each draw, which lets one `Frames` object serve both
        // kinds of frame. It captures `this`, so it must not be called after the fixture is gone.
        ui.draw = [this](UiResult *result) {
            if (body)
                body();
            else
                drew = app::screen_draw(k_width, k_height, result);
        };
        ui.open();
        // The first frame's work happens once per process, before any case sets its own state.
        app::set_payload({});
        frame();
        // The real payload and its version go in after that first frame, and the install, screen,
        // error and run are then set to a known start. Moving these above the frame would let its
        // work run on the case's own state.
        app::set_payload(payload);
        app::set_payload_fields("1.3.0", "");
        app::install() = app::Install{};
        app::install().root = root;
        app::g_screen = app::Screen::None;
        app::g_form_error.clear();
        app::g_first_setup = false;
        app::g_run = app::Run{};
        ui.frames(2);
    }
    void TearDown() override {
        // A nonzero id means the engine is still running, as when an ASSERT left a case early. It
        // has to be waited for before `g_run` is replaced, since the handle is lost there and the
        // child may still use files in the temporary folder.
        if (app::g_run.process.id != 0)
            app::os::wait(app::g_run.process);
        app::g_run = app::Run{};
        app::g_screen = app::Screen::None;
        ui.close();
        app::set_payload({});
        app::unlock_install();
        app::install() = app::Install{};
        payload_test::clear_engine_env();
    }

    // One frame of the window; `draw` draws instead of the app screens when given.
    UiResult frame(const std::function<void()> &draw = {}) {
        // `body` is set for this one frame. Clearing it afterwards means later calls of
        // `ui.frames`, `ui.click` or `ui.press` draw the app screens again, not the caller's page.
        body = draw;
        UiResult result = ui.frame();
        body = {};
        return result;
    }
    // Starts an install into the case's own root and data folders. When it returns false the
    // reason is in `app::g_form_error`, which is why cases print that on failure.
    bool start(bool hd = false) {
        return app::start("install", "SETTING UP YOUR GAME", root.u8string(), data.u8string(), "", hd);
    }
    // Frames until the run has ended.
    void finish_run() {
        // Drawing on every pass gives the app its chance to notice that the engine ended. The
        // limit counts sleep alone: 20000 / 5 is 4000 passes, so the real wait is longer by the
        // time the frames take.
        for (int waited = 0; app::g_run.process.id != 0 && waited < 20000; waited += 5) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // An ASSERT in a helper ends the helper and not the case that called it, so the case's
        // later checks still run after this one fails. The three frames below bring the result
        // page into `ui.text`.
        ASSERT_EQ(app::g_run.process.id, 0) << "the engine did not end";
        ui.frames(3);
    }
    // Compares with "at least", because a run can pass several stages between two frames. The loop
    // does not look at the process, so an engine that ends too early is reported after the full
    // wait.
    void wait_for_stage(int stage) {
        for (int waited = 0; app::g_run.stage < stage && waited < 20000; waited += 5) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(app::g_run.stage, stage);
        ui.frames(2);
    }
};

// ---- Page frame ---------------------------------------------------------------------------------------------------

TEST_F(Screens, PageFrameDrawsOneActionSeparator) {
    // `page_actions` is called twice on purpose: the text log must still show two separators in
    // total, so the repeated call may not add a third.
    frame([] {
        app::page_begin(k_width, k_height, "A HEADING");
        ImGui::TextUnformatted("the body");
        app::page_actions();
        app::page_actions(); // a page's own call and page_end's
        ImGui::TextUnformatted("the actions");
        app::page_end();
    });
    EXPECT_NE(ui.text.find("VANTOR OLVANE"), std::string::npos) << ui.text;
    // The version comes from `set_payload_fields("1.3.0", "")` in SetUp, not from an installed
    // game.
    EXPECT_NE(ui.text.find("/ v1.3.0"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("A HEADING"), std::string::npos) << ui.text;
    EXPECT_EQ(count_of(ui.text, "--------------------------------"), 2u)
        << ui.text; // under the brand line, above actions
    EXPECT_LT(ui.text.find("the body"), ui.text.find("the actions"));
}

TEST_F(Screens, BackIsAPressWithNoPopupAndNoTyping) {
    bool back = false;
    bool popup = false;
    bool field = false;
    char buffer[64] = "";
    // `back` is latched with `||`, so a press seen inside the popup is not lost when the outer
    // window asks again. Both places are asked, since a press must go unreported in either while
    // the popup is open.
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
    // The three frames before the key let the popup open or the field take the keyboard, as ImGui
    // applies a focus request on a later frame. The result is read before the release frame, and
    // the release makes the next call a fresh press.
    auto press_escape = [&] {
        back = false;
        for (int i = 0; i < 3; ++i)
            frame(body);
        ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Escape, true); });
        frame(body);
        bool seen = back;
        ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Escape, false); });
        frame(body);
        return seen;
    };
    EXPECT_TRUE(press_escape());

    ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_GamepadFaceRight, true); });
    back = false;
    frame(body);
    EXPECT_TRUE(back);
    ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_GamepadFaceRight, false); });
    frame(body);

    popup = true;
    EXPECT_FALSE(press_escape()) << "a popup is open";
    popup = false;
    // These frames draw the app screens instead of the probe window, so the popup is not submitted
    // before the field is tried.
    ui.frames(2);

    // In an active text field Escape belongs to the edit, which ImGui cancels with it. Taking it
    // as Back too would throw the player off the page while typing.
    field = true;
    EXPECT_FALSE(press_escape()) << "typing in a field";
}

// ---- Precedence and hooks -----------------------------------------------------------------------------------------

TEST_F(Screens, HandOffClosesTheWindowWithoutDrawing) {
    // A screen that would draw is set as well, to show that the hand-off comes first. `drew` is
    // still true: the frame is taken although it shows nothing. The fixture does not reset this
    // flag, so it is cleared right after the frame, before a check can fail.
    app::g_handoff_started = true;
    app::g_screen = app::Screen::Finished;
    UiResult result = frame();
    app::g_handoff_started = false;
    EXPECT_TRUE(drew);
    EXPECT_TRUE(result.leave);
    EXPECT_EQ(ui.text.find("VANTOR OLVANE"), std::string::npos) << ui.text;
}

TEST_F(Screens, NoScreenLeavesTheFrameToTheLauncher) {
    frame();
    EXPECT_FALSE(drew);
    EXPECT_FALSE(app::screen_busy());
}

TEST_F(Screens, OpenersAndHooks) {
    // The old text is planted so that the checks can tell an opener that clears it from one that
    // leaves it alone. The upscaled textures hook differs: it replaces the text with its own
    // notice in the same field.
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
    // The plan stops at `wait-file`, so the engine stays in the build while the page is examined.
    // Stage 5 is the row shown as `[>] Build the game`.
    wait_for_stage(5);
    EXPECT_TRUE(drew);
    EXPECT_NE(ui.text.find("SETTING UP YOUR GAME"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("[x] Check your game files"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("[>] Build the game"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("[ ] Finish setup"), std::string::npos) << ui.text;
    EXPECT_EQ(ui.text.find("Upscaled Original Textures"), std::string::npos) << "the run has no upscaled textures";
    EXPECT_NE(ui.text.find("Preparing your local game. This can take several minutes."), std::string::npos);
    EXPECT_NE(ui.text.find(" elapsed"), std::string::npos);
    EXPECT_EQ(ui.text.find("Build 3 of 9"), std::string::npos) << "technical details are closed at first";
    EXPECT_FALSE(ui.shown("setup.cancel-confirm"));

    // Cancel twice quickly: one popup.
    EXPECT_TRUE(ui.click("setup.cancel"));
    ui.press(ImGuiKey_Escape); // Escape in the popup keeps installing
    EXPECT_FALSE(ui.shown("setup.cancel-confirm"));
    ui.frames(2);
    EXPECT_TRUE(ui.click("setup.cancel"));
    ASSERT_TRUE(ui.shown("setup.cancel-confirm")) << ui.text;
    EXPECT_NE(ui.text.find("Your existing game and saves will be kept."), std::string::npos) << ui.text;
    EXPECT_EQ(count_of(ui.text, "Keep installing"), 1u);
    // Opening the popup must ask nothing of the engine yet. The cancel file is what the plan waits
    // for, so it may appear only after the confirming press.
    EXPECT_FALSE(fs::exists(app::g_run.cancel));
    EXPECT_TRUE(ui.click("setup.cancel-confirm"));
    EXPECT_TRUE(app::g_run.cancelling);
    EXPECT_FALSE(ui.shown("setup.cancel-confirm"));

    finish_run();
    // The plan gives 6 when it finds the cancel file and 4 when its wait runs out, so 6 proves
    // that the request reached the engine. The page then marks the stage it stopped in with `[!]`
    // and leaves later ones open.
    EXPECT_EQ(app::g_run.exit_code, 6);
    EXPECT_NE(ui.text.find("CANCELLED"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("[x] Prepare the build"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("[!] Build the game"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("[ ] Finish setup"), std::string::npos) << ui.text;
    EXPECT_TRUE(ui.shown("setup.retry"));
    EXPECT_TRUE(ui.shown("setup.back")); // nothing playable
    EXPECT_FALSE(ui.shown("setup.continue"));
    EXPECT_FALSE(ui.shown("setup.install-tools"));
    EXPECT_FALSE(app::screen_busy());
}

TEST_F(Screens, StoppingSetupOnceCancelled) {
    // The engine waits for a second file beside the cancel file, so it outlives the request and
    // the stopping state can be seen. The case writes that file itself further down; without it
    // the run would last until the wait's limit.
    write_file(plan, "wait-file {opt:--cancel-file}.release 20000\nexit 6\n");
    ASSERT_TRUE(start(true));
    ui.frames(2);
    EXPECT_NE(ui.text.find("[ ] Upscaled Original Textures"), std::string::npos) << "eight stages with them";
    // Asks for the cancel directly, without the popup and its confirming press.
    app::screen_request_cancel();
    ui.frames(2);
    EXPECT_NE(ui.text.find("Stopping setup..."), std::string::npos) << ui.text;
    // The disabled Cancel does nothing.
    EXPECT_TRUE(ui.click("setup.cancel"));
    EXPECT_FALSE(ui.shown("setup.cancel-confirm"));
    write_file(fs::path(app::g_run.cancel.u8string() + ".release"), "");
    finish_run();
}

// ---- Result page --------------------------------------------------------------------------------------------------

TEST_F(Screens, ReadyToPlay) {
    // The status names an early stage and the engine then ends with 0, so seven ticked rows can
    // come only from the successful end and not from the stage reached.
    write_file(plan, "write {opt:--status-file} Preparing verified release source\n"
                     "exit 0\n");
    // The plan installs nothing, so the receipt is written by hand before the run.
    write_receipt(root, data, "1.3.0");
    ASSERT_TRUE(start());
    finish_run();
    EXPECT_NE(ui.text.find("READY TO PLAY"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("Version 1.3.0 is installed. Preparing verified release source"), std::string::npos)
        << ui.text;
    EXPECT_EQ(count_of(ui.text, "[x] "), 7u) << "every stage is done, whatever was reached: " << ui.text;
    EXPECT_FALSE(ui.shown("setup.retry"));
    EXPECT_FALSE(ui.shown("setup.back"));
    EXPECT_FALSE(ui.shown("setup.optimize-after-update")) << "not after a first install";
    EXPECT_TRUE(ui.click("setup.play"));
    // `ui.last` belongs to the latest frame, so it is copied before the next press. Play and Quit
    // only set flags in the result here; the page stays up, which lets one case press all three
    // buttons.
    UiResult played = ui.last;
    EXPECT_TRUE(played.play);
    EXPECT_TRUE(ui.click("Quit"));
    UiResult left = ui.last;
    EXPECT_TRUE(left.leave);
    EXPECT_TRUE(ui.click("setup.continue"));
    EXPECT_EQ(app::g_screen, app::Screen::None);
    EXPECT_FALSE(drew);
}

TEST_F(Screens, BuildToolsMissing) {
    write_file(plan, "on --bundled-only\nreport {env:SETUP_TEST_REPORT}\nwrite {opt:--status-file} Checking the Build "
                     "Tools\nexit 3\n");
    ASSERT_TRUE(start());
    finish_run();
    EXPECT_NE(ui.text.find("SETUP STOPPED"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("Building the game needs Microsoft's C++ Build Tools."), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("[!] Check the build tools"), std::string::npos) << ui.text;
    EXPECT_EQ(ui.text.find("still playable"), std::string::npos);

    app::g_form_error = "an earlier retry's reason";
    // The same plan runs for each press and reports its arguments. The option for installing the
    // tools must be in this report and gone from the next one, while the operation stays
    // `install`.
    EXPECT_TRUE(ui.click("setup.install-tools"));
    finish_run();
    EXPECT_NE(read_file(report).find("--install-prerequisites"), std::string::npos) << read_file(report);
    EXPECT_EQ(ui.text.find("an earlier retry's reason"), std::string::npos) << "a run that started says no old reason";
    EXPECT_TRUE(ui.click("setup.retry"));
    finish_run();
    EXPECT_EQ(read_file(report).find("--install-prerequisites"), std::string::npos) << "Try again asks for no tools";
    EXPECT_EQ(app::g_request.operation, "install");
}

TEST_F(Screens, RestartWindowsAfterTheBuildTools) {
    // A POSIX exit status cannot carry 3010, so the run's end is set as the engine would leave it on Windows.
    app::g_run = app::Run{};
    // The process id stays at its default, so the page takes the run as over. No status was set
    // either, which is why the page falls back to "Setup stopped."
    app::g_run.operation = "install";
    app::g_run.exit_code = 3010;
    app::g_run.stage = 2;
    app::g_screen = app::Screen::Finished;
    ui.frames(3);
    EXPECT_NE(ui.text.find("Restart Windows, then open Vantor Olvane again"), std::string::npos) << ui.text;
    EXPECT_NE(ui.text.find("Setup stopped."), std::string::npos) << "no status line";
    EXPECT_NE(ui.text.find("[!] Check the build tools"), std::string::npos) << ui.text;
    EXPECT_FALSE(ui.shown("setup.retry"));
    EXPECT_FALSE(ui.shown("setup.continue"));
    EXPECT_TRUE(ui.shown("setup.back"));

    // With a playable install the player may go back to the launcher.
    write_receipt(root, data, "1.2.0");
    std::string why;
    // Loading the receipt changes what the page offers without a new run: Back gives way to
    // Continue. Play stays hidden because this run did not succeed, even though version 1.2.0 can
    // be played.
    ASSERT_TRUE(app::load_install(&why)) << why;
    ui.frames(3);
    EXPECT_NE(ui.text.find("The installed game is unchanged and still playable."), std::string::npos) << ui.text;
    EXPECT_TRUE(ui.shown("setup.continue"));
    EXPECT_FALSE(ui.shown("setup.play"));
    EXPECT_FALSE(ui.shown("setup.back"));
}

TEST_F(Screens, ChangeSetupOptionsGoesBackToTheWizardWithItsFields) {
    write_file(plan, "exit 4\n");
    // The field is filled before the run, so finding it intact afterwards shows that neither the
    // run nor the way back to the wizard empties it.
    app::set_field(app::g_dump, "/my game copy");
    ASSERT_TRUE(start());
    finish_run();
    EXPECT_TRUE(ui.click("setup.back"));
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
    EXPECT_STREQ(app::g_dump, "/my game copy");

    // The Back gesture does the same.
    ASSERT_TRUE(start());
    finish_run();
    app::g_screen = app::Screen::Finished;
    ui.frames(2);
    ui.press(ImGuiKey_Escape);
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
}

TEST_F(Screens, TryAgainThatCannotStartStaysOnThePage) {
    write_file(plan, "exit 4\n");
    ASSERT_TRUE(start());
    finish_run();
    // The payload is taken away after the first run has ended, so the retry itself is what fails
    // to start, and the result page with its buttons is already up.
    app::set_payload({});
    EXPECT_TRUE(ui.click("setup.retry"));
    EXPECT_EQ(app::g_screen, app::Screen::Finished);
    EXPECT_EQ(app::g_form_error,
              "This copy of the app has no setup files. Start it with --payload <setup payload folder>.");
    // The page says why, so the press is not lost on the player.
    frame();
    // Checked after one more frame, since the text captured during the press may have been drawn
    // before the reason was set.
    EXPECT_TRUE(ui.has("This copy of the app has no setup files.")) << ui.text;

    // A retry that starts leaves no old reason behind.
    app::set_payload(payload);
    EXPECT_TRUE(ui.click("setup.retry"));
    EXPECT_TRUE(app::g_form_error.empty()) << app::g_form_error;
    finish_run();
    EXPECT_FALSE(ui.has("This copy of the app has no setup files.")) << ui.text;
}

} // namespace
