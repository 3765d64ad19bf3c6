// The app's update: the five renames of the swap and their undo, the relaunch list, how a staging run's end is
// read, its cancel file, and the update pages' ways back.
#include "update_engine_fixture.h"

#include "app_screens.h"
#include "app_update.h"

#include <vector>

namespace fs = std::filesystem;
using maint_test::eventually;
using maint_test::FakeEngine;
using ui_frames::Frames;

namespace {

// ---- Swap -----------------------------------------------------------------------------------------------------------

// The new app a staging leaves: a program that carries a payload, and that payload's digest.
fs::path new_program() { return olvane_test::bin_dir() / (std::string("olvane_payload_app") + OLVANE_EXE_SUFFIX); }
// Hashes the very zip that the new program carries, so program and digest belong together; swap_in
// refuses a pair that does not match. The result is 64 hex digits without a line end, which the
// callers add.
std::string new_digest() {
    std::string zip = olvane_test::read_file(fs::u8path(OLVANE_TEST_PAYLOAD_ZIP));
    return app::os::sha256_hex(reinterpret_cast<const unsigned char *>(zip.data()), static_cast<uint32_t>(zip.size()));
}

// An installed home with a staged new app beside it.
struct Home {
    // Declared first because the paths below are built from it.
    olvane_test::TempDir dir;
    fs::path home = dir / "home";
    // Named .exe on Linux as well, so the expected names are the same on both platforms.
    fs::path program = home / "VantorOlvane.exe";
    // The whole program in memory, both to compare with after a swap and to cut short for a
    // damaged download.
    std::string new_bytes = olvane_test::read_file(new_program());

    Home() {
        // Old and new files hold different texts, so a test can tell which of the two lies in a
        // place. The installed program may be plain text, since swap_in examines the staged one.
        olvane_test::write_file(program, "old program");
        olvane_test::write_file(home / "payload" / "engine" / "engine.py", "old engine");
        olvane_test::write_file(home / "payload.sha256", "old digest");
        olvane_test::write_file(home / ".update" / "VantorOlvane.exe", new_bytes);
        olvane_test::write_file(home / ".update" / "payload" / "engine" / "engine.py", "new engine");
        olvane_test::write_file(home / ".update" / "payload" / "manifest.json", "{\"version\": \"1.4.0\"}\n");
        olvane_test::write_file(home / ".update" / "payload.sha256", new_digest() + "\n");
    }
    std::string text(const std::string &name) const { return olvane_test::read_file(home / fs::u8path(name)); }
};

// recorded_rename and counted_pause are plain functions, so their instructions and records are
// globals, which Swap::SetUp resets. One entry is added for each rename that is tried to its end,
// not for each try.
std::vector<std::string> g_renames;
int g_fail_step = -1; // the rename (0-based, in call order) that always fails
int g_fail_times = 0; // how often the first rename fails before it works
// Failed tries of the current rename; back to 0 once it works or is given up.
int g_tries = 0;
int g_pauses = 0;

// Stands in for the real rename, with failures on demand. The number of entries in g_renames is
// the index of the current rename, so a failed try leaves it unchanged and the next try fails as
// well. The 40th failure adds a "gave up" entry, which moves the index on and lets the undo's
// renames work. That 40 has to equal the number of tries swap_in makes: if swap_in stopped
// earlier, its undo would run into the same failure.
bool recorded_rename(const fs::path &from, const fs::path &to, std::string *error) {
    int call = static_cast<int>(g_renames.size());
    // With g_fail_times at 39 the first rename fails while g_tries is 0 to 38 and works on the
    // 40th try.
    if ((call == 0 && g_tries < g_fail_times) || call == g_fail_step) {
        ++g_tries;
        *error = "held by a scanner";
        if (call == g_fail_step && g_tries >= 40) {
            g_renames.push_back("gave up " + from.filename().u8string());
            g_tries = 0;
        }
        return false;
    }
    g_tries = 0;
    g_renames.push_back(from.filename().u8string() + " -> " + to.filename().u8string());
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

// Counts instead of sleeping, so forty tries take no time.
void counted_pause(unsigned) { ++g_pauses; }

struct Swap : ::testing::Test {
    Home h;
    void SetUp() override {
        g_renames.clear();
        g_fail_step = -1;
        g_fail_times = 0;
        g_tries = 0;
        g_pauses = 0;
    }
};

TEST_F(Swap, PutsTheNewProgramPayloadAndDigestInPlace) {
    // Leftovers under the names the old app is about to be moved to. They have to go first: a
    // folder cannot be renamed onto one that is not empty.
    olvane_test::write_file(h.home / "VantorOlvane.exe.old", "older leftover");
    olvane_test::write_file(h.home / "payload.old" / "x", "older leftover");
    std::string error;
    ASSERT_TRUE(app::swap_in(h.home, h.program, app::default_swap_ops(), &error)) << error;
    EXPECT_TRUE(h.text("VantorOlvane.exe") == h.new_bytes);
    // The old app is kept beside the new one after a successful swap; swap_in itself does not
    // delete it.
    EXPECT_EQ(h.text("VantorOlvane.exe.old"), "old program");
    EXPECT_EQ(h.text("payload/engine/engine.py"), "new engine");
    EXPECT_EQ(h.text("payload.old/engine/engine.py"), "old engine");
    EXPECT_FALSE(fs::exists(h.home / "payload.old" / "x"));
    EXPECT_EQ(h.text("payload.sha256"), new_digest() + "\n");
    EXPECT_FALSE(fs::exists(h.home / "payload.sha256.new"));
    EXPECT_FALSE(fs::exists(h.home / ".update"));
    EXPECT_FALSE(fs::exists(h.home / app::k_home_moves));
}

TEST_F(Swap, AFailureAtTheFourthRenameUndoesTheOthersInReverse) {
    // Counted from 0, so this is the new payload's move into place. Three renames are done by then
    // and have to be undone; the digest's has not been reached.
    g_fail_step = 3;
    std::string error;
    EXPECT_FALSE(app::swap_in(h.home, h.program, app::SwapOps{recorded_rename, counted_pause}, &error));
    EXPECT_EQ(error, "held by a scanner");
    // Only file names are recorded, so the first "VantorOlvane.exe -> VantorOlvane.exe" is the
    // move from .update into the home folder and the second is the way back. After the payload is
    // given up, the three finished renames are undone, the last one first, which leaves each name
    // free for the file that returns to it.
    const std::vector<std::string> expected = {"VantorOlvane.exe -> VantorOlvane.exe.old", "payload -> payload.old",
                                               "VantorOlvane.exe -> VantorOlvane.exe",     "gave up payload",
                                               "VantorOlvane.exe -> VantorOlvane.exe",     "payload.old -> payload",
                                               "VantorOlvane.exe.old -> VantorOlvane.exe"};
    EXPECT_EQ(g_renames, expected);
    // One pause for each failed try, the last included. The other renames work at once and add
    // none.
    EXPECT_EQ(g_pauses, 40);
    EXPECT_EQ(h.text("VantorOlvane.exe"), "old program");
    // The staged program is back in .update, not lost.
    EXPECT_TRUE(h.text(".update/VantorOlvane.exe") == h.new_bytes);
    EXPECT_EQ(h.text("payload/engine/engine.py"), "old engine");
    EXPECT_EQ(h.text("payload.sha256"), "old digest");
    EXPECT_FALSE(fs::exists(h.home / "payload.old"));
    EXPECT_FALSE(fs::exists(h.home / app::k_home_moves));
}

TEST_F(Swap, ARenameThatWorksOnItsFortiethTryCompletesTheSwap) {
    // One failure below the limit: the 40th try is the last one swap_in makes. Each failure costs
    // one pause, hence 39 below.
    g_fail_times = 39;
    std::string error;
    EXPECT_TRUE(app::swap_in(h.home, h.program, app::SwapOps{recorded_rename, counted_pause}, &error)) << error;
    EXPECT_EQ(g_pauses, 39);
    EXPECT_TRUE(h.text("VantorOlvane.exe") == h.new_bytes);
}

// Each way a staging can leave the new app incomplete or foreign: nothing is renamed, nothing retried.
TEST_F(Swap, AnIncompleteOrForeignDownloadIsNeverSwappedIn) {
    // `spoil` changes the files of a complete download, not the Home object, so it takes a const
    // reference. The last three cases share one reason, because a single comparison covers them:
    // the setup files the program carries against the digest.
    const struct {
        const char *what;
        void (*spoil)(const Home &);
        const char *why;
    } cases[] = {
        {"no program", [](const Home &h) { fs::remove(h.home / ".update" / "VantorOlvane.exe"); },
         "the download holds no VantorOlvane.exe"},
        {"no payload", [](const Home &h) { fs::remove_all(h.home / ".update" / "payload"); },
         "the download's setup files are incomplete"},
        {"no digest", [](const Home &h) { fs::remove(h.home / ".update" / "payload.sha256"); },
         "the download names no digest of its setup files"},
        {"a text file as the program",
         [](const Home &h) { olvane_test::write_file(h.home / ".update" / "VantorOlvane.exe", "#!/bin/sh\n"); },
         "the downloaded app does not carry the setup files its digest names"},
        {"a program cut short in its payload",
         [](const Home &h) {
             std::string zip = olvane_test::read_file(fs::u8path(OLVANE_TEST_PAYLOAD_ZIP));
             // The cut goes through the middle of the zip, so the file still starts like a real
             // program and only its payload is damaged. The position has to be found first: npos
             // plus half the size would wrap around to a small number and cut somewhere else.
             size_t at = h.new_bytes.find(zip);
             ASSERT_NE(at, std::string::npos);
             olvane_test::write_file(h.home / ".update" / "VantorOlvane.exe",
                                     h.new_bytes.substr(0, at + zip.size() / 2));
         },
         "the downloaded app does not carry the setup files its digest names"},
        {"another payload's digest",
         [](const Home &h) {
             // It has the length and the digits of a real digest, so it is refused for its value
             // and not for its form.
             olvane_test::write_file(h.home / ".update" / "payload.sha256", std::string(64, 'a') + "\n");
         },
         "the downloaded app does not carry the setup files its digest names"},
    };
    for (const auto &c : cases) {
        // A new home for each case, so that one case's damage does not reach the next.
        Home fresh;
        c.spoil(fresh);
        g_renames.clear();
        g_pauses = 0;
        std::string error;
        EXPECT_FALSE(app::swap_in(fresh.home, fresh.program, app::SwapOps{recorded_rename, counted_pause}, &error))
            << c.what;
        EXPECT_EQ(error, c.why) << c.what;
        // The checks come before the first rename, so a refused download leaves nothing to undo.
        EXPECT_TRUE(g_renames.empty()) << c.what;
        EXPECT_EQ(g_pauses, 0) << c.what;
        EXPECT_TRUE(fresh.text("VantorOlvane.exe") == "old program") << c.what;
        EXPECT_EQ(fresh.text("payload/engine/engine.py"), "old engine") << c.what;
        EXPECT_FALSE(fs::exists(fresh.home / "VantorOlvane.exe.old")) << c.what;
    }
}

TEST(UpdateRelaunch, UpdatedComesLastAndOnce) {
    // The list starts with the program. Any "--updated" already among the arguments is taken out
    // and one is put at the end, so repeated updates do not pile them up; the other arguments keep
    // their order, and options stay next to their values.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> list;
    } cases[] = {
        {{}, {"P", "--updated"}},
        {{"--updated", "--data", "D", "--updated", "--launcher"}, {"P", "--data", "D", "--launcher", "--updated"}},
        {{"--install", "I"}, {"P", "--install", "I", "--updated"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::updated_relaunch("P", c.args), c.list);
}

// ---- Staging --------------------------------------------------------------------------------------------------------

// A staging run started by hand (this test program is no installed app), followed to its end.
struct Staging : ::testing::Test {
    FakeEngine engine;
    fs::path scratch = engine.dir / "scratch";

    void SetUp() override {
        fs::create_directories(scratch);
        // run() hands g_status and g_cancel to the engine, and the app uses the same globals, so
        // both sides have to be given these paths before an engine starts.
        app::g_scratch = scratch;
        app::g_status = scratch / "status.txt";
        app::g_cancel = scratch / "cancel";
        app::g_staged = engine.dir / "home" / ".update";
        app::g_line.clear();
        app::g_error.clear();
        // Left true by an earlier test, this would turn the next cancel request into one that does
        // nothing.
        app::g_cancelling = false;
        app::g_leave = false;
        fs::create_directories(app::g_staged);
    }
    void TearDown() override { app::g_stage = app::Stage::None; }
    void run(const std::string &plan) {
        engine.plan(plan);
        std::string error;
        ASSERT_TRUE(app::spawn_engine({"--stage-app", "v1.4.0", "--status-file", app::g_status.u8string(),
                                       "--cancel-file", app::g_cancel.u8string()},
                                      &app::g_stage_process, &error))
            << error;
        // Set only once the process has started, since poll_download then follows g_stage_process
        // until the stage changes.
        app::g_stage = app::Stage::Downloading;
        ASSERT_TRUE(eventually([] {
            app::poll_download();
            return app::g_stage != app::Stage::Downloading;
        }));
    }
};

TEST_F(Staging, EndsAreReadFromTheExitCodeAndTheLastStatusLine) {
    // Exit 6 means cancelled, whatever the status line says. Other failures show the last status
    // line, written here with and without a line end, or a general sentence if there is none.
    const struct {
        const char *plan;
        const char *error;
    } cases[] = {
        {"write {opt:--status-file} Verifying checksums\nexit 6\n", "The update was cancelled. Nothing was changed."},
        {"write {opt:--status-file} Download failed: no network\\n\nexit 4\n", "Download failed: no network"},
        {"exit 2\n", "The update stopped."},
    };
    for (const auto &c : cases) {
        // The end of the previous case removed both folders.
        fs::create_directories(app::g_staged);
        fs::create_directories(scratch);
        run(c.plan);
        EXPECT_EQ(app::g_stage, app::Stage::Failed) << c.plan;
        EXPECT_EQ(app::g_error, c.error) << c.plan;
        EXPECT_FALSE(fs::exists(app::g_staged)) << c.plan;
        EXPECT_FALSE(fs::exists(scratch)) << c.plan;
        // Otherwise "Download failed: no network" would still be there for the "exit 2" case,
        // which writes no status of its own.
        app::g_line.clear();
    }
}

TEST_F(Staging, CancelWritesTheCancelFileOnce) {
    // The engine waits for the cancel file and ends with 6 if it is there, with 0 if not.
    engine.plan("wait-file {opt:--cancel-file} 20000\nlog cancelled\nexit-if-file {opt:--cancel-file} 6\nexit 0\n");
    std::string error;
    ASSERT_TRUE(app::spawn_engine({"--stage-app", "v1.4.0", "--cancel-file", app::g_cancel.u8string()},
                                  &app::g_stage_process, &error));
    app::g_stage = app::Stage::Downloading;
    EXPECT_TRUE(app::update_busy());
    app::update_request_cancel();
    EXPECT_TRUE(app::g_cancelling);
    EXPECT_EQ(olvane_test::read_file(app::g_cancel), "cancel");
    // With the file gone, a second request shows that it does not write it again: g_cancelling is
    // already set.
    fs::remove(app::g_cancel);
    app::update_request_cancel();
    EXPECT_FALSE(fs::exists(app::g_cancel));
    // Put back by hand, because the engine needs it to end with 6 and a further request would not
    // write it.
    olvane_test::write_file(app::g_cancel, "cancel");
    ASSERT_TRUE(eventually([] {
        app::poll_download();
        return app::g_stage != app::Stage::Downloading;
    }));
    EXPECT_EQ(app::g_error, "The update was cancelled. Nothing was changed.");
    EXPECT_FALSE(app::update_busy());
}

// ---- Pages ----------------------------------------------------------------------------------------------------------

TEST_F(Staging, ThePagesGoBackToTheLauncher) {
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    ui.draw = [](UiResult *result) { app::update_screen_draw(1100, 720, result); };
    app::g_check = app::Check::Done; // no automatic check in this case
    app::g_version = "1.4.0";

    app::g_stage = app::Stage::Confirm;
    ASSERT_TRUE(ui.click("update.not-now"));
    EXPECT_EQ(app::g_stage, app::Stage::None);

    // This test program is no installed app, so it cannot replace itself.
    app::g_stage = app::Stage::Confirm;
    ASSERT_TRUE(ui.click("update.download"));
    EXPECT_EQ(app::g_stage, app::Stage::NotBundle);
    // The refusal comes before any engine is started.
    EXPECT_EQ(engine.called(), "");
    ASSERT_TRUE(ui.click("update.back"));
    EXPECT_EQ(app::g_stage, app::Stage::None);

    app::g_stage = app::Stage::Failed;
    ASSERT_TRUE(ui.click("update.back"));
    EXPECT_EQ(app::g_stage, app::Stage::None);
    // Going back to the launcher is not leaving the program: the window stays open.
    EXPECT_FALSE(ui.frame().leave);
}

TEST_F(Staging, ASuccessfulSwapClosesTheWindow) {
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    ui.draw = [](UiResult *result) { app::update_screen_draw(1100, 720, result); };
    app::g_check = app::Check::Done;
    // Set by hand in place of a real swap; the page passes it on to the frame's result, which
    // closes the window.
    app::g_leave = true;
    EXPECT_TRUE(ui.frame().leave);
    // Other fixtures do not reset this, and left true it would ask to close the window in later
    // tests that draw this screen.
    app::g_leave = false;
}

} // namespace
