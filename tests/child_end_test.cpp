// Every runner of a child program against a child that crashes (Windows: an access violation's exit code; POSIX: a
// kill by SIGSEGV or SIGKILL): the run ends as that runner's failure, the log holds the code as the system writes
// it, and a play lock the run let go of is held again. The stand-in plays every child.
#include "update_engine_fixture.h"

#include "app_screens.h"
#include "app_update.h"
#include "disk_optimization.h"
#include "mod_jobs.h"
#include "setup_runs.h"
#include "steam.h"
#include "uninstall.h"
#include "tools_check.h"

#include <functional>

namespace fs = std::filesystem;
using maint_test::eventually;

namespace {

struct Ending {
    const char *name;
    const char *step; // the stand-in's last plan step
    const char *code; // the code as the log writes it
};

// GoogleTest finds this by the type of its argument and prints the short name in messages instead
// of the raw bytes of the struct.
void PrintTo(const Ending &ending, std::ostream *out) { *out << ending.name; }

std::vector<Ending> endings() {
    // Both Windows texts are one 32-bit value: -1073741819 read as unsigned is 0xC0000005. On
    // POSIX the logged code is 128 plus the signal number, so signal 11 gives 139 and signal 9
    // gives 137.
    if (maint_test::windows_build())
        return {{"AccessViolation", "exit -1073741819", "0xC0000005"}};
    return {{"Sigsegv", "signal 11", "139"}, {"Sigkill", "signal 9", "137"}};
}

// Declared ahead because the function types in Runner name it, while its definition comes after.
struct World;

// One runner: how the app starts it, how a frame follows it (true while it goes on), its failure as the player sees
// it, and whether it lets the play lock go while the child works.
struct Runner {
    // The test calls start once, then running until it returns false, then failed. Most running
    // functions also do the polling or draw the frame that moves the run on, so without those
    // calls the run would not be seen to end. By the time failed is called, the World's log holds
    // the captured text.
    const char *name;
    std::function<void(World &)> start;
    std::function<bool(World &)> running;
    std::function<void(World &, const Ending &)> failed;
    bool lets_lock_go;
};

// A playable install whose engine, mod manager and save importer are the stand-in, with the play lock held.
struct World {
    // Must stay the first member: root and data are built from its folder, and members are
    // initialised in the order they are declared.
    maint_test::FakeEngine engine;
    fs::path root = engine.dir / "root";
    fs::path data = engine.dir / "data";
    ui_frames::Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    std::string log; // what the run wrote to standard error

    World() {
        payload_test::write_receipt(root, data, "1.3.0");
        olvane_test::write_file(engine.payload / "source" / "setup" / "mods.py", "# mod manager\n");
        olvane_test::write_file(engine.payload / "source" / "scripts" / "save-import.py", "# save importer\n");
        app::os::set_env("VANTOR_DATA", data.u8string());
        app::install() = app::Install{};
        app::install().root = root;
        ui.capture_text = true;
    }
    // The body runs before the members are destroyed, so the play lock is let go while the
    // engine's folder still belongs to this World. The install, the variable and the screen are
    // process-wide and would otherwise carry over into the next case.
    ~World() {
        app::unlock_install();
        app::install() = app::Install{};
        app::os::unset_env("VANTOR_DATA");
        app::g_screen = app::Screen::None;
    }
    // The page is captured by value because the frames are drawn later, when the caller's argument
    // may be gone. Just the runners that are followed through a page need this.
    void draw(const std::function<void()> &page) {
        ui.draw = [page](UiResult *) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(maint_test::k_width, maint_test::k_height));
            ImGui::Begin("child end", nullptr, ImGuiWindowFlags_NoDecoration);
            page();
            ImGui::End();
        };
    }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The position in this table is the test parameter, and the name becomes part of the test's name.
// A runner added here is tested with every ending without further changes.
const Runner k_runners[] = {
    {"SetupRun",
     [](World &w) {
         EXPECT_TRUE(app::start("repair", "REPAIRING", w.root.u8string(), w.data.u8string(), "", false, false))
             << app::g_form_error;
     },
     [](World &) {
         app::poll();
         return app::g_screen == app::Screen::Running;
     },
     [](World &w, const Ending &e) {
         EXPECT_EQ(app::g_screen, app::Screen::Finished);
         // The code must come out positive although the raw Windows value, read as a signed
         // number, is negative.
         EXPECT_GT(app::g_run.exit_code, 0);
         EXPECT_TRUE(has(w.log, std::string("[APP] setup repair ended: exit ") + e.code + " (")) << w.log;
     },
     true},
    {"BuildToolsCheck",
     [](World &) {
         // Progress is read from this flag, so a true left by an earlier check would look like a
         // finished run.
         app::g_tools_known = false;
         app::start_tools_check();
     },
     [](World &) {
         app::poll_tools_check();
         return !app::g_tools_known;
     },
     [](World &w, const Ending &) {
         // The run ends with the answer marked as known although the child gave none, so the
         // missing flag must stay false and the failure shows in the log alone.
         EXPECT_FALSE(app::g_tools_missing) << "a crash is no answer that the tools are missing";
         EXPECT_TRUE(has(w.log, "[APP] Build tools check: failed; setup will report the payload error")) << w.log;
     },
     false},
    {"UpdateCheck", [](World &) { app::start_check(true); },
     [](World &) {
         app::poll_check();
         return app::g_check == app::Check::Running;
     },
     [](World &w, const Ending &) {
         EXPECT_EQ(app::g_check_status, "Could not check for updates. You can still play.");
         EXPECT_TRUE(has(w.log, "[APP] update check failed (see update-check.log)")) << w.log;
     },
     false},
    {"AppStaging",
     [](World &w) {
         // As "UPDATE APP AND GAME" starts it for a copy that lives in its home.
         app::g_tag = "v1.4.0";
         app::g_staged = w.engine.dir / "home" / ".update";
         app::g_scratch = w.engine.dir / "update-scratch";
         fs::create_directories(app::g_scratch);
         app::g_status = app::g_scratch / "status.txt";
         app::g_cancel = app::g_scratch / "cancel";
         app::g_log = w.engine.logs / "update.log";
         app::g_line.clear();
         app::g_error.clear();
         std::string error;
         // An ASSERT inside this function leaves just the function, not the test. The stage below
         // is then not set to Downloading.
         ASSERT_TRUE(app::spawn_engine({"--stage-app", app::g_tag, "--stage-dir", app::g_staged.u8string(),
                                        "--status-file", app::g_status.u8string(), "--cancel-file",
                                        app::g_cancel.u8string(), "--log", app::g_log.u8string()},
                                       &app::g_stage_process, &error))
             << error;
         // Set once the child exists, since the loop that follows the run goes on just as long as
         // the stage is Downloading.
         app::g_stage = app::Stage::Downloading;
     },
     [](World &) {
         app::poll_download();
         return app::g_stage == app::Stage::Downloading;
     },
     [](World &w, const Ending &e) {
         EXPECT_EQ(app::g_stage, app::Stage::Failed);
         EXPECT_EQ(app::g_error, "The update stopped.");
         EXPECT_FALSE(app::update_busy());
         EXPECT_TRUE(has(w.log, std::string("[APP] update: download ended, exit ") + e.code + " (")) << w.log;
     },
     false},
    {"DiskOptimisation",
     [](World &w) {
         // The page has to be in place before the run is followed, because drawing a frame is what
         // moves this run on.
         w.draw([] { app::optimization_screen_draw(maint_test::k_width, maint_test::k_height, nullptr); });
         app::screen_open_optimization();
         EXPECT_TRUE(app::optimization_busy());
     },
     [](World &w) {
         w.ui.frame();
         return app::optimization_busy();
     },
     [](World &w, const Ending &) {
         // One more frame after the run has ended, so that the text and buttons checked below are
         // those of the finished state.
         w.ui.frame();
         EXPECT_TRUE(w.ui.has("Disk optimization stopped. Open the log for details.")) << w.ui.text;
         EXPECT_FALSE(w.ui.shown("optimization.apply"));
         EXPECT_TRUE(w.ui.click("optimization.back"));
     },
     true},
    {"Steam",
     [](World &w) {
         w.draw([] { app::steam_section(); });
         app::steam_section_reset();
         w.ui.frame(); // asks for Steam's state
         EXPECT_TRUE(app::steam_busy());
     },
     [](World &w) {
         w.ui.frame();
         return app::steam_busy();
     },
     [](World &w, const Ending &e) {
         w.ui.frame();
         EXPECT_TRUE(w.ui.has("Steam could not be changed")) << w.ui.text;
         // A crash of the status call is logged with its code and counted as not being in the
         // library.
         EXPECT_TRUE(has(w.log, std::string("[APP] steam: status exit ") + e.code + "; not in the library")) << w.log;
     },
     false},
    {"ModManager", [](World &) { EXPECT_TRUE(pcui::mod_start("refresh")) << pcui::mod_status(); },
     [](World &) { return !pcui::mod_poll(); },
     [](World &, const Ending &) {
         EXPECT_TRUE(pcui::mod_failed());
         EXPECT_EQ(pcui::mod_status(), "Mod helper failed. Local packs are unchanged; see the launcher log.");
     },
     false},
    {"SaveImporter",
     [](World &w) {
         olvane_test::write_file(w.engine.dir / "export.zip", "PK");
         EXPECT_TRUE(pcui::save_import_start((w.engine.dir / "export.zip").u8string(), false, false, false))
             << pcui::save_import_view().status;
     },
     [](World &) {
         pcui::save_import_poll();
         return pcui::save_import_busy();
     },
     [](World &, const Ending &) {
         EXPECT_TRUE(pcui::save_import_view().failed);
         EXPECT_EQ(pcui::save_import_view().status,
                   "The save importer stopped without a result. Check the launcher log and try again.");
         EXPECT_TRUE(pcui::save_import_view().token.empty());
     },
     false},
    {"UninstallWorker",
     [](World &) {
         // The state is 1 while the removal works and 3 once it has failed. It is set back to 0
         // because an earlier case in the same process leaves it at 3.
         app::g_removal.state.store(0);
         app::g_removal.data = false;
         app::start_removal();
     },
     [](World &) { return app::g_removal.state.load() == 1; },
     [](World &w, const Ending &e) {
         EXPECT_EQ(app::g_removal.state.load(), 3);
         // The error text is shared with the removal, so it is read under its lock; the state can
         // be read without it because it is atomic.
         std::lock_guard<std::mutex> hold(app::g_removal.lock);
         EXPECT_EQ(app::g_removal.error.rfind(
                       std::string("Setup's uninstall stopped (exit ") + e.code + "); its log is in ", 0),
                   0u)
             << app::g_removal.error;
         // The receipt must still be there: a failed uninstall step stops the removal before it
         // deletes more.
         EXPECT_TRUE(fs::is_regular_file(w.root / "installed.json")) << "nothing more was removed";
     },
     // After a stop the only way on is Close: the lock stays with the engine's side until the app leaves.
     false},
};

struct ChildEnd : testing::TestWithParam<std::tuple<size_t, Ending>> {};

TEST_P(ChildEnd, TheRunEndsAsAFailureLogsTheCodeAndGivesTheLockBack) {
    const Runner &runner = k_runners[std::get<0>(GetParam())];
    const Ending ending = std::get<1>(GetParam());
    World w;
    // The closing exit 0 is reached just when the step before it did not end the child. The run
    // would then end with code 0 and fail the check on the logged code.
    w.engine.plan(std::string(ending.step) + "\nexit 0\n");
    // The lock is taken before the run starts, so that a runner which lets it go has something to
    // take back.
    ASSERT_TRUE(app::lock_install());
    std::string why;
    ASSERT_TRUE(app::load_install(&why)) << why;
    const fs::path cwd = fs::current_path();

    // One capture covers the run from start to end. It has to be read before the ASSERT on the
    // result can leave the test, because GoogleTest allows a single capture of standard error at a
    // time.
    testing::internal::CaptureStderr();
    runner.start(w);
    const bool ended = eventually([&] { return !runner.running(w); });
    w.log = testing::internal::GetCapturedStderr();
    // Put back before anything can leave the test, so that a run that changed the folder does not
    // affect later cases.
    app::os::change_dir(cwd);
    ASSERT_TRUE(ended) << runner.name << " still runs after its child ended:\n" << w.log;

    // Asked of every runner, whatever it shows the player: the code appears in the log in the
    // system's form, such as "(exit 139)" for signal 11.
    EXPECT_TRUE(has(w.log, std::string("(exit ") + ending.code + ")")) << w.log;
    runner.failed(w, ending);
    if (runner.lets_lock_go) {
        // Held by this process again: no other copy can take it.
        intptr_t other = app::os::lock_file(w.root / "play.lock");
        // A second attempt from the same process is refused too while the lock is held, so -1
        // proves that the app has it again.
        EXPECT_EQ(other, -1) << "the play lock was not taken back";
        app::os::unlock_file(other);
    }
}

// GoogleTest takes just letters, digits and underscores in these names and needs each to be
// unique, which also binds the names of endings and runners. An example is "Sigsegv_Steam".
std::string case_name(const testing::TestParamInfo<ChildEnd::ParamType> &info) {
    return std::string(std::get<1>(info.param).name) + "_" + k_runners[std::get<0>(info.param)].name;
}

// Every runner is paired with every ending: nine runners make 9 tests on Windows with its one
// ending, and 18 elsewhere with two.
INSTANTIATE_TEST_SUITE_P(Runners, ChildEnd,
                         testing::Combine(testing::Range<size_t>(0, sizeof k_runners / sizeof k_runners[0]),
                                          testing::ValuesIn(endings())),
                         case_name);

} // namespace
