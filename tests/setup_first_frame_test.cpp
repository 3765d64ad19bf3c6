// The app screens' first frame, whose work runs once per process: each case runs in a process of its own
// (tests/setup.cmake starts this program once per case). The engine is the stand-in following a plan.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app.h"
#include "app_os.h"
#include "app_screens.h"
#include "disk_optimization.h"
#include "payload_fixture.h"
#include "pc_ui.h"
#include "start_up.h"
#include "test_support.h"
#include "ui_frames.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

namespace {

// SetUp gives this size both to the frame helper and to app::screen_draw, so the two agree on the
// area being drawn.
constexpr float k_width = 1100, k_height = 720;
constexpr const char *k_no_setup_files =
    "This copy of the app has no setup files. Start it with --payload <setup payload folder>.";

using payload_test::windows_build;

// Members are initialised in declaration order, so `dir` has to stay ahead of the paths built from
// it. By default a case has no setup files: one that needs an engine calls use_payload() before
// its first frame.
struct FirstFrame : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    fs::path root = dir / "root";
    fs::path plan = dir / "plan.txt";
    fs::path report = dir / "report.json";
    ui_frames::Frames ui;
    bool drew = false;

    void SetUp() override {
        payload_test::set_engine_env(dir.path, plan);
        // The default plan ends an engine call at once with success; a case that wants more
        // overwrites the file before the frame that starts the engine.
        write_file(plan, "exit 0\n");
        fs::create_directories(root);
        // A blank install record, so that just what the case itself sets (installed, version)
        // decides which screen the first frame picks.
        app::install() = app::Install{};
        app::install().root = root;
        ui.width = k_width;
        ui.height = k_height;
        ui.capture_text = true;
        // `drew` is overwritten by each frame, so a check on it speaks about the latest frame, not
        // about any earlier one.
        ui.draw = [this](UiResult *result) { drew = app::screen_draw(k_width, k_height, result); };
        ui.open();
    }
    void TearDown() override {
        // A case that stopped at a failed ASSERT can leave its engine running. It is waited for
        // here because `dir`, which holds the engine's files, goes away with the fixture after
        // TearDown.
        if (app::g_run.process.id != 0)
            app::os::wait(app::g_run.process);
        ui.close();
        app::unlock_install();
        payload_test::clear_engine_env();
    }
    // The files go to disk before the app is pointed at them. Version 1.3.0 is the reference for
    // the cases: an installed 1.2.0 is older, an installed 1.3.0 is current.
    void use_payload() {
        payload_test::make_payload(payload);
        app::set_payload(payload);
        app::set_payload_fields("1.3.0", "");
    }
    void frame() { ui.frame(); }
    // Frames until `done` holds (or ten seconds pass).
    bool frames_until(const std::function<bool()> &done) {
        // `waited` adds up the sleeps alone: 2000 rounds of 5 ms, with the drawing time on top. A
        // frame comes before the first check, so `done` sees the state after at least one frame.
        for (int waited = 0; waited < 10000; waited += 5) {
            frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The frames poll the engine, and its process id returns to 0 once its end has been seen. A
    // failed ASSERT leaves this helper alone; the calling case goes on with its next line.
    void end_run() {
        ASSERT_TRUE(frames_until([] { return app::g_run.process.id == 0; })) << "the engine did not end";
    }
};

TEST_F(FirstFrame, ResumedRequestThatCannotStartShowsRepairWithTheReason) {
    app::first_run() = app::FirstRun{"/the dump", "/the root", "/the data"};
    // No use_payload() here, which is why the start fails. The request says "/data" and the first
    // run "/the data", so the checks below can tell which of the two filled the form.
    app::resume_setup("repair", "REPAIRING", root.u8string(), "/data", "", false, false);
    frame();
    EXPECT_TRUE(drew);
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_EQ(app::g_form_error, k_no_setup_files);
    // The request is used up even though it could not start, so the next frame has nothing to try
    // again.
    EXPECT_FALSE(app::g_resume_setup);
    // The form takes the first run's choices.
    EXPECT_STREQ(app::g_dump, "/the dump");
    EXPECT_STREQ(app::g_root, "/the root");
    EXPECT_STREQ(app::g_data, "/the data");
}

TEST_F(FirstFrame, ResumedRequestStartsWithItsTools) {
    use_payload();
    write_file(plan, "on --bundled-only\nreport {env:SETUP_TEST_REPORT}\n");
    // The two flags are the upscaled textures and the tools, in that order; each must turn up as a
    // word of the engine's command line.
    app::resume_setup("rebuild", "REBUILDING", root.u8string(), "/data", "/dump", true, true);
    frame();
    // A quick engine may have ended within the same frame.
    EXPECT_TRUE(app::g_screen == app::Screen::Running || app::g_screen == app::Screen::Finished);
    EXPECT_EQ(app::g_run.title, "REBUILDING");
    // The report is complete once the engine has ended, so the run is followed to its end before
    // the file is read.
    end_run();
    const std::string args = read_file(report);
    EXPECT_NE(args.find("\"rebuild\""), std::string::npos) << args;
    EXPECT_NE(args.find("--install-prerequisites"), std::string::npos) << args;
    EXPECT_NE(args.find("--hd-textures"), std::string::npos) << args;
}

TEST_F(FirstFrame, AppUpdateStartsTheGameUpdateWithoutTheOffer) {
    use_payload();
    app::Options options;
    std::string error;
    // Reading "--updated" is what sets just_updated(). The versions are the same as in
    // OlderGameOffersTheUpdate, so this option alone makes the difference between starting and
    // offering.
    ASSERT_TRUE(app::read_options({"--updated"}, &options, &error)) << error;
    ASSERT_TRUE(app::just_updated());
    app::install().installed = true;
    app::install().version = "1.2.0";
    frame();
    EXPECT_TRUE(app::g_screen == app::Screen::Running || app::g_screen == app::Screen::Finished);
    EXPECT_EQ(app::g_run.operation, "update");
    EXPECT_EQ(app::g_run.title, "Updating to " + app::build_label("1.3.0"));
    end_run();
}

TEST_F(FirstFrame, OlderGameOffersTheUpdate) {
    use_payload();
    app::install().installed = true;
    app::install().version = "1.2.0";
    frame();
    EXPECT_EQ(app::g_screen, app::Screen::UpdateReady);
    // An id of 0 means no engine was started: the offer waits for an answer.
    EXPECT_EQ(app::g_run.process.id, 0);
}

TEST_F(FirstFrame, FirstSetupWithAPlayableInstallStartsNothing) {
    use_payload();
    app::install().installed = true;
    app::install().version = "1.3.0";
    // The request is recorded although the installed version equals the payload's; the first frame
    // has to drop it. The second frame shows that nothing starts late either.
    app::first_setup(1, true, "/the copy");
    frame();
    frame();
    EXPECT_FALSE(drew) << "the launcher pages come up as usual";
    EXPECT_FALSE(app::g_first_setup);
    EXPECT_EQ(app::g_screen, app::Screen::None);
    EXPECT_EQ(app::g_run.process.id, 0);
}

TEST_F(FirstFrame, NothingInstalledShowsTheWizardOrRepair) {
    frame();
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
    // There are no setup files here either, but nothing was requested, so there is no failure to
    // explain on the form.
    EXPECT_TRUE(app::g_form_error.empty());
    EXPECT_TRUE(drew);
}

TEST_F(FirstFrame, FirstSetupStartsWhenTheToolsCheckAnswers) {
    use_payload();
    // The Build Tools check takes a moment and says "missing"; the setup run reports its command line and lasts long
    // enough to be seen running between two frames of a loaded machine.
    write_file(plan, "on --check-toolchain\nsleep 200\nexit 3\n"
                     "on --bundled-only\nreport {env:SETUP_TEST_REPORT}\nsleep 500\nexit 0\n");
    // The first run proposes another game copy than first_setup() gets below; the latter must win
    // in g_dump.
    app::first_run() = app::FirstRun{"/proposed copy", root.u8string(), (dir / "data").u8string()};
    app::first_setup(0, true, "/the copy");
    // The tools check is still sleeping at this point, so the wizard stays up and the run starts
    // in a later frame, when the answer is in.
    frame();
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
    EXPECT_EQ(app::g_experience, 0);
    EXPECT_FALSE(app::g_hd) << "Original has no upscaled textures";
    EXPECT_STREQ(app::g_dump, "/the copy");
    // A quick engine may have ended within the frame that started it: its result page is up then.
    ASSERT_TRUE(frames_until([] {
        return app::g_screen == app::Screen::Running || app::g_screen == app::Screen::Finished;
    })) << app::g_form_error;
    // Looked at before end_run(), because the end of a run is where the experience gets saved and
    // this flag dropped.
    EXPECT_TRUE(app::g_apply_experience);
    EXPECT_EQ(app::g_run.title, "SETTING UP YOUR GAME");
    end_run();
    const std::string args = read_file(report);
    EXPECT_NE(args.find("--install-prerequisites"), std::string::npos) << args;
    EXPECT_NE(args.find("/the copy"), std::string::npos) << args;
    // first_setup() was given true for the textures, but experience 0 turned them off, so the word
    // must be missing.
    EXPECT_EQ(args.find("--hd-textures"), std::string::npos) << args;
}

TEST_F(FirstFrame, OptimisationScreenAboveTheRunStillLetsItFinish) {
    use_payload();
    const fs::path data = dir / "data";
    // Receipt and payload carry the same version, so the first frame finds a current install and
    // has no update to offer.
    payload_test::write_receipt(root, data, "1.3.0");
    std::string why;
    ASSERT_TRUE(app::load_install(&why)) << why;
    const fs::path release = dir / "release";
    // The optimisation's inspection waits for the test's file (written with "/": the plan reads a backslash as an
    // escape); the setup run ends at once.
    write_file(plan, "on --compact-save-images\nwait-file " + release.generic_u8string() +
                         " 20000\nexit 0\n"
                         "on --bundled-only\nwrite {opt:--status-file} Setup complete\nexit 0\n");
    // The once-per-process work is done here, before the optimisation screen opens, so it cannot
    // change the screen later.
    frame();
    app::screen_open_optimization();
    ASSERT_TRUE(app::optimization_busy());
    ASSERT_TRUE(app::start("repair", "REPAIRING", root.u8string(), data.u8string(), "", false));
    bool progress_drawn = false;
    ASSERT_TRUE(frames_until([&] {
        // Collected over all frames: a single frame that draws the progress page under the
        // optimisation screen is enough to fail.
        progress_drawn = progress_drawn || ui.text.find("Preparing your local game") != std::string::npos;
        return app::g_run.process.id == 0;
    })) << "the run was not polled to its end";
    // One more frame after the end was seen, so the captured text belongs to a frame drawn with
    // the run already finished.
    frame();
    EXPECT_FALSE(progress_drawn);
    EXPECT_NE(ui.text.find("OPTIMIZE DISK USAGE"), std::string::npos) << ui.text;
    EXPECT_EQ(ui.text.find("REPAIRING"), std::string::npos) << ui.text;
    EXPECT_EQ(app::g_run.exit_code, 0);
    EXPECT_EQ(app::g_screen, app::Screen::Finished);
    EXPECT_TRUE(drew);
    // Released after the checks, which keeps the inspection busy throughout them. Its end is
    // awaited here because TearDown waits for the process of g_run and not for this one.
    write_file(release, "");
    ASSERT_TRUE(frames_until([] { return !app::optimization_busy(); }));
}

} // namespace
