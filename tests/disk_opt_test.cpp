// Disk optimisation: how the engine's answer and the completion marker are read, and the screen driven through an
// inspection, an applying run, a cancel and the way back, with the stand-in as the engine.
#include "update_engine_fixture.h"

#include "app_screens.h"
#include "disk_optimization.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using maint_test::eventually;
using maint_test::FakeEngine;
using ui_frames::Frames;

namespace {

// ---- Answers --------------------------------------------------------------------------------------------------------

TEST(DiskOptAnswer, ReadyNeedsKindAndStatusAndSupportIsTheTextTrue) {
    // The two fields are read apart from each other: the v2 row is not ready, yet still reports
    // support. For support, the bare word true and the string "true" both count, while 1 does not.
    // The reply cut off at `tr` still gives ready, since kind and status can be read, but no
    // support. An empty reply leaves both false and the message empty.
    const struct {
        const char *json;
        bool ready, supported;
        const char *message;
    } cases[] = {
        {R"({"kind":"disk-optimization-v1","status":"ready","apply_supported":true,"message":"12 MiB free"})", true,
         true, "12 MiB free"},
        {R"({"kind":"disk-optimization-v1","status":"ready","apply_supported":false})", true, false, ""},
        {R"({"kind":"disk-optimization-v1","status":"ready","apply_supported":"true"})", true, true, ""},
        {R"({"kind":"disk-optimization-v1","status":"ready","apply_supported":1})", true, false, ""},
        {R"({"kind":"disk-optimization-v2","status":"ready","apply_supported":true})", false, true, ""},
        {R"({"kind":"disk-optimization-v1","status":"complete"})", false, false, ""},
        {R"({"kind":"disk-optimization-v1","status":"ready","apply_supported":tr)", true, false, ""},
        {"", false, false, ""},
    };
    for (const auto &c : cases) {
        app::OptimizationAnswer answer = app::optimization_answer(c.json);
        EXPECT_EQ(answer.ready, c.ready) << c.json;
        EXPECT_EQ(answer.apply_supported, c.supported) << c.json;
        EXPECT_EQ(answer.message, c.message) << c.json;
    }
}

// No marker file and a marker with status "started" both mean not completed. The marker is looked
// up in the install's data folder, so the test points that at its own temporary folder.
TEST(DiskOptAnswer, CompletedOnlyWithTheCompleteMarker) {
    olvane_test::TempDir dir;
    // The install record is shared by the whole process. It is reset here and again at the end;
    // the checks between are EXPECTs, so a failed one still reaches the second reset.
    app::install() = app::Install();
    app::install().data = dir.path;
    EXPECT_FALSE(app::disk_optimization_completed());
    olvane_test::write_file(dir / "disk-optimization.json", R"({"kind":"disk-optimization-v1","status":"started"})");
    EXPECT_FALSE(app::disk_optimization_completed());
    olvane_test::write_file(dir / "disk-optimization.json",
                            R"({"kind":"disk-optimization-v1","status":"complete","saved":123})");
    EXPECT_TRUE(app::disk_optimization_completed());
    app::install() = app::Install();
}

// ---- Screen ---------------------------------------------------------------------------------------------------------

struct DiskOpt : ::testing::Test {
    // Declared first because `root` is built from `engine.dir`, and members are initialised in the
    // order they are declared.
    FakeEngine engine;
    fs::path root = engine.dir / "root";
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};

    void SetUp() override {
        fs::create_directories(root);
        app::install() = app::Install();
        app::install().root = root;
        app::install().data = engine.dir / "data";
        // Without this the screen refuses to open, as TheScreenDoesNotOpenWithoutAPlayableInstall
        // shows.
        app::install().installed = true;
        ui.draw = [](UiResult *result) {
            if (!app::optimization_screen_draw(1100, 720, result)) {
                ImGui::Begin("closed");
                ImGui::End();
            }
        };
    }
    void TearDown() override {
        // The screen's state outlives the fixture, so a screen left open by a test is closed here.
        // This comes before the install record is reset because Back takes the play lock in the
        // install's root.
        if (shown_back())
            ui.click("optimization.back");
        app::install() = app::Install();
    }
    bool shown_back() { return ui.shown("optimization.back"); }
    // Follows the run on the screen until its actions are back.
    bool settled() {
        // The frame is drawn inside the condition because the run's end is noticed while frames
        // are drawn; waiting without them would not bring the actions back. False means the wait
        // ran out with the run still busy.
        return eventually([&] {
            ui.frame();
            return !app::optimization_busy();
        });
    }
    // Builds one plan line that writes the result file. `supported` goes in without quotes, so "1"
    // becomes the JSON number 1, while `status` and `message` are quoted but not escaped and must
    // hold no quotes or backslashes. The line ends in a newline, so further steps can be appended
    // directly.
    std::string answer(const char *status, const char *supported, const char *message) {
        return std::string("write {opt:--optimization-result} {\"kind\":\"disk-optimization-v1\",\"status\":\"") +
               status + "\",\"apply_supported\":" + supported + ",\"message\":\"" + message + "\"}\n";
    }
};

TEST_F(DiskOpt, AnInspectionThatFindsRoomOffersOptimizeNowAndThenApplies) {
    // One plan serves both runs: the first line is logged by either, then the --apply-compaction
    // section plays the applying run and the `on *` section the inspection.
    engine.plan("log run {opt:--install-dir} {opt:--apply-compaction}\n"
                "on --apply-compaction\nlog applied\n" +
                answer("complete", "true", "Saved 12 MiB.") + "exit 0\non *\n" +
                answer("ready", "true", "12 MiB can be reclaimed."));
    app::screen_open_optimization();
    EXPECT_TRUE(app::optimization_busy());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(ui.shown("optimization.apply"));
    ASSERT_TRUE(ui.click("optimization.apply"));
    ASSERT_TRUE(settled());
    // The applying run answered "complete", which is not ready, so the button stays away although
    // apply_supported was true.
    EXPECT_FALSE(ui.shown("optimization.apply"));
    std::string calls = engine.called();
    // Position 0 means the log opens with the inspection's call, and that it was given the
    // install's root.
    EXPECT_EQ(calls.find("run " + root.u8string()), 0u) << calls;
    EXPECT_NE(calls.find("applied"), std::string::npos) << calls;
    ASSERT_TRUE(ui.click("optimization.back"));
    EXPECT_FALSE(ui.shown("optimization.back"));
    // The scratch folders went with their runs.
    for (const auto &entry : fs::directory_iterator(engine.logs))
        EXPECT_NE(entry.path().filename().u8string().rfind(".disk-optimization-", 0), 0u) << entry.path();
}

TEST_F(DiskOpt, NoOptimizeNowWhenItCannotBeAppliedOrTheEngineFailed) {
    // Four ways to get no button: support denied, support given as a number, a good answer
    // followed by exit code 3, and a clean exit that wrote no answer.
    const std::string plans[] = {
        answer("ready", "false", "Not on this file system."),
        answer("ready", "1", "x"),
        answer("ready", "true", "x") + "exit 3\n",
        "exit 0\n",
    };
    for (const std::string &plan : plans) {
        engine.plan(plan);
        app::screen_open_optimization();
        ASSERT_TRUE(settled()) << plan;
        EXPECT_FALSE(ui.shown("optimization.apply")) << plan;
        EXPECT_TRUE(ui.click("optimization.back")) << plan;
    }
}

TEST_F(DiskOpt, TwoCancelsWriteTheCancelFileOnce) {
    engine.plan("log started\nwait-file {opt:--cancel-file} 20000\nlog cancel seen\nremove {opt:--cancel-file}\n"
                "sleep 300\nexit-if-file {opt:--cancel-file} 7\n" +
                answer("cancelled", "true", "Stopped before anything changed.") + "exit 6\n");
    app::screen_open_optimization();
    ASSERT_TRUE(eventually([&] {
        ui.frame();
        return engine.called().find("started") != std::string::npos;
    }));
    ASSERT_TRUE(ui.click("optimization.cancel"));
    ASSERT_TRUE(eventually([&] { return engine.called().find("cancel seen") != std::string::npos; }));
    app::optimization_request_cancel(); // the engine has taken the first one away by now
    ASSERT_TRUE(settled());
    EXPECT_NE(engine.called().find("cancel seen"), std::string::npos);
    EXPECT_FALSE(ui.shown("optimization.apply"));
    EXPECT_TRUE(ui.shown("optimization.back"));
}

// Cancel writes its file as every runner does: something found at the cancel file's name (here a FIFO, which a plain
// open for writing waits on until a reader comes) is replaced, never written through; the run's folder is its own.
TEST_F(DiskOpt, CancelReplacesWhatStandsAtTheCancelFilesName) {
    if (maint_test::windows_build())
        GTEST_SKIP() << "FIFOs are a POSIX matter";
    // The plan waits for a separate ".done" file. Waiting for the cancel file itself would be
    // satisfied by the FIFO, and the run could end before the replacement is looked at.
    engine.plan("log started\nwait-file {opt:--cancel-file}.done 20000\n" +
                answer("cancelled", "true", "Stopped before anything changed.") + "exit 6\n");
    app::screen_open_optimization();
    ASSERT_TRUE(eventually([&] {
        ui.frame();
        return engine.called().find("started") != std::string::npos;
    }));
    // The run's folder has a varying name, so it is found by its prefix among the logs while the
    // run still holds it.
    fs::path scratch;
    for (const auto &entry : fs::directory_iterator(engine.logs))
        if (entry.path().filename().u8string().rfind(".disk-optimization-", 0) == 0)
            scratch = entry.path();
    ASSERT_FALSE(scratch.empty());
    EXPECT_EQ(fs::status(scratch).permissions() & fs::perms::all, fs::perms::owner_all) << "a folder of the run's own";
    const fs::path cancel = scratch / "cancel";
    ASSERT_EQ(std::system(("mkfifo '" + cancel.string() + "'").c_str()), 0);

    std::atomic<bool> asked{false};
    // Cancel is asked from a second thread, since a write that blocks on the FIFO would otherwise
    // hang the test itself.
    std::thread request([&] {
        app::optimization_request_cancel();
        asked = true;
    });
    // Until the join below, nothing may leave the test early: destroying a thread that is still
    // joinable ends the whole program. That is why the result is kept here and checked after the
    // join.
    const bool returned = eventually([&] { return asked.load(); }, 5000);
    if (!returned) {
        // A writer that waits on the FIFO is let through and read to its end, so that the test can end.
        std::ifstream reader(cancel);
        std::string through((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    }
    request.join();
    EXPECT_TRUE(returned) << "Cancel waited on the FIFO";
    // symlink_status judges the name itself and does not follow a link. The content is read only
    // if this is a regular file, because opening a leftover FIFO for reading would block.
    const fs::file_type type = fs::symlink_status(cancel).type();
    EXPECT_EQ(type, fs::file_type::regular);
    if (type == fs::file_type::regular) {
        EXPECT_EQ(olvane_test::read_file(cancel), "cancel");
    }

    olvane_test::write_file(fs::u8path(cancel.u8string() + ".done"), "");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(ui.shown("optimization.back"));
}

// A cancel that cannot be written says so and leaves Cancel to be pressed again; the next press writes it.
TEST_F(DiskOpt, ACancelThatCannotBeWrittenSaysSoAndMayBeTriedAgain) {
    const fs::path go = engine.dir / "go";
    engine.plan("log started\nwait-file " + go.generic_u8string() + " 20000\n" +
                answer("cancelled", "true", "Stopped before anything changed.") + "exit 6\n");
    ui.capture_text = true;
    app::screen_open_optimization();
    ASSERT_TRUE(eventually([&] {
        ui.frame();
        return engine.called().find("started") != std::string::npos;
    }));
    const fs::path cancel = app::g_optimization.cancel, aside = engine.dir / "scratch-aside";

    fs::rename(cancel.parent_path(), aside); // nothing can be written where the run's folder was
    ASSERT_TRUE(ui.click("optimization.cancel"));
    ui.frame();
    EXPECT_TRUE(ui.has("Could not request cancellation. Try Cancel again or wait for optimization to finish."))
        << ui.text;
    // Staying false is what lets the second press write; once it is true, further requests are
    // skipped.
    EXPECT_FALSE(app::g_optimization.cancelling);

    fs::rename(aside, cancel.parent_path());
    ASSERT_TRUE(ui.click("optimization.cancel"));
    ui.frame();
    EXPECT_TRUE(app::g_optimization.cancelling);
    EXPECT_EQ(olvane_test::read_file(cancel), "cancel");
    EXPECT_TRUE(ui.has("Stopping disk optimization...")) << ui.text;
    EXPECT_FALSE(ui.has("Could not request cancellation")) << ui.text;

    olvane_test::write_file(go, "");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(ui.shown("optimization.back"));
}

TEST_F(DiskOpt, AnotherHolderOfThePlayLockKeepsTheScreenUp) {
    // While the engine works, another copy of the game takes the play lock the app let go.
    const fs::path held = engine.dir / "held", release = engine.dir / "release";
    engine.plan("on --hold\nlock " + (root / "play.lock").generic_u8string() + "\nwrite " + held.generic_u8string() +
                " yes\nwait-file " + release.generic_u8string() + " 20000\nexit 0\n" +
                "on --compact-save-images\nwait-file " + held.generic_u8string() + " 20000\n" +
                answer("ready", "true", "12 MiB can be reclaimed.") + "exit 0\n");
    ui.capture_text = true;
    app::screen_open_optimization();
    ASSERT_TRUE(app::optimization_busy());
    app::os::Process game;
    std::string error;
    // Started only after the screen has opened, when the app has let go of the lock.
    ASSERT_TRUE(app::os::start({olvane_test::standin_path().u8string(), "--hold"}, nullptr, &game, &error)) << error;
    ASSERT_TRUE(settled());

    // The lock could not be taken back: nothing may be applied, and Back keeps the screen.
    ui.frame();
    EXPECT_TRUE(ui.has("12 MiB can be reclaimed. Close other copies of the game before returning to the launcher."))
        << ui.text;
    EXPECT_FALSE(ui.shown("optimization.apply"));
    // Back tries the lock again and fails. The message is then the request to close other copies
    // alone, without the inspection's result.
    ASSERT_TRUE(ui.click("optimization.back"));
    ui.frame();
    EXPECT_TRUE(ui.shown("optimization.back"));
    EXPECT_TRUE(ui.has("Close other copies of the game before returning to the launcher.")) << ui.text;
    EXPECT_FALSE(ui.has("12 MiB")) << ui.text;

    // Once the other copy has gone, Back takes the lock and closes the screen.
    olvane_test::write_file(release, "");
    // Waiting for the process to end makes sure its lock is gone before Back tries again.
    EXPECT_EQ(app::os::wait(game), 0);
    ASSERT_TRUE(ui.click("optimization.back"));
    EXPECT_FALSE(ui.shown("optimization.back"));
    // Back left the play lock held by this process, so it is given up here for the tests that
    // follow.
    app::unlock_install();
}

TEST_F(DiskOpt, TheScreenDoesNotOpenWithoutAPlayableInstall) {
    app::install().installed = false;
    app::screen_open_optimization();
    EXPECT_FALSE(app::optimization_busy());
    EXPECT_FALSE(ui.shown("optimization.back"));
    // An empty call log shows that no engine was started at all.
    EXPECT_EQ(engine.called(), "");
}

TEST_F(DiskOpt, AnEngineThatCannotStartShowsWhyAndTheScreenCloses) {
    // With the payload's python folder gone the start fails at once, so the run is never busy, yet
    // the screen opens to show the reason and Back still closes it.
    fs::remove_all(engine.payload / "python");
    app::screen_open_optimization();
    EXPECT_FALSE(app::optimization_busy());
    ASSERT_TRUE(ui.shown("optimization.back"));
    ASSERT_TRUE(ui.click("optimization.back"));
    EXPECT_FALSE(ui.shown("optimization.back"));
}

} // namespace
