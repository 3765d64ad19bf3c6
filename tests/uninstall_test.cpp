// Uninstall: which data folders may go with the game, the worker's steps against the stand-in engine (the engine's
// arguments, the backup it reports, what is removed and what stays), and the page's choice and end.
#include "update_engine_fixture.h"

#include "app_process.h"

#include "app_screens.h"
#include "uninstall.h"

namespace fs = std::filesystem;
using maint_test::eventually;
using maint_test::FakeEngine;
using ui_frames::Frames;

namespace {

// The same path in the other letter case, as a receipt may spell it (a drive letter "z:" for "Z:", say).
fs::path other_case(const fs::path &path) {
    // Works on UTF-8 bytes and swaps ASCII letters only. The bytes of other characters lie outside
    // both ranges and pass unchanged, so the text stays valid for u8path.
    std::string text = path.u8string();
    for (char &ch : text)
        ch = (ch >= 'a' && ch <= 'z')   ? static_cast<char>(ch - 'a' + 'A')
             : (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a')
                                        : ch;
    return fs::u8path(text);
}

// The tests compare these two messages in full, so a change of wording in the app must be made
// here too.
const char *const k_not_own = "The data folder is not one setup made on its own, so it is left as it is.";
const char *const k_not_setup =
    "The data folder has no extraction-state.json, so it was not made by setup and is left as it is.";

// Gives each test a small install, a data folder and the app's own records inside the engine's
// folder. engine must stay the first member, because the paths below are built from it as the
// fixture is constructed.
struct Uninstall : ::testing::Test {
    FakeEngine engine;
    fs::path root = engine.dir / "games" / "root";
    fs::path data = engine.dir / "games" / "data";
    fs::path backup = engine.dir / "backup";
    fs::path mine = engine.user / "VantorOlvane";

    void SetUp() override {
        fs::create_directories(root);
        fs::create_directories(data / "save");
        olvane_test::write_file(data / "extraction-state.json", "{}");
        olvane_test::write_file(root / "app-location.txt", "x");
        olvane_test::write_file(root / "setup-owner.json", "{}");
        for (const char *name : {"location.json", "steam-answer.json", "cache/app-update.txt"})
            olvane_test::write_file(mine / name, "x");
        // The install and the removal state are globals that outlive a test, so they are set
        // afresh here; a state or error left by the last test would otherwise decide the next one.
        app::Install &in = app::install();
        in = app::Install();
        in.root = root;
        in.data = data;
        in.installed = true;
        app::g_removal.state.store(app::k_removal_idle);
        app::g_removal.data = false;
        app::g_removal.step.clear();
        app::g_removal.error.clear();
        app::g_removal.notes.clear();
        app::g_removal.saves_copied = app::g_removal.settings_copied = false;
        // A folder of the test's own, so that backups land in the fixture's folder.
        app::g_removal.backup = backup;
        app::g_form_error.clear();
    }
    void TearDown() override {
        app::install() = app::Install();
        app::g_removal.state.store(app::k_removal_idle);
    }
    // Starts the uninstall and waits for its end.
    int run(bool with_data) {
        // The choice has to be in place before the worker starts, since it decides what the worker
        // removes.
        app::g_removal.data = with_data;
        app::start_removal();
        // Done and stopped both count as an end, hence the comparison with >=. On a timeout the
        // unfinished state is returned, and the caller's own check of it fails too.
        EXPECT_TRUE(eventually([] { return app::g_removal.state.load() >= app::k_removal_done; }));
        return app::g_removal.state.load();
    }
    std::string error() {
        // The worker writes the message from another thread; the copy to return is made while the
        // lock is still held.
        std::lock_guard<std::mutex> hold(app::g_removal.lock);
        return app::g_removal.error;
    }
};

// ---- Choices --------------------------------------------------------------------------------------------------------

TEST_F(Uninstall, OnlyADataFolderThatSetupMadeOnItsOwnMayGo) {
    fs::create_directories(engine.user / "inner");
    // These folders get the state file so that they are refused for where they are, not for
    // lacking it. The games folder has no such file and still gets the first message, so the place
    // is judged before the file.
    olvane_test::write_file(engine.user / "extraction-state.json", "{}");
    olvane_test::write_file(engine.dir.path / "extraction-state.json", "{}");
    olvane_test::write_file(root / "extraction-state.json", "{}");
    fs::create_directories(engine.dir / "plain");
    const struct {
        fs::path data;
        const char *why;
    } cases[] = {
        {data, ""},
        {root, k_not_own},                    // the install itself
        {engine.dir / "games", k_not_own},    // holds the install
        {root.root_path(), k_not_own},        // a drive
        {engine.user, k_not_own},             // the per-user folder
        {engine.dir.path, k_not_own},         // its parent
        {other_case(engine.user), k_not_own}, // the same, spelled in the other letter case
        {other_case(engine.dir.path), k_not_own},
        {other_case(engine.dir / "games"), k_not_own},
        {fs::path(), k_not_own},
        {engine.dir / "plain", k_not_setup},
        {engine.dir / "missing", k_not_setup},
    };
    for (const auto &c : cases) {
        // Starts as a text no case expects, which shows that the reason is written every time and
        // is emptied for a folder that may go.
        std::string why = "unset";
        EXPECT_EQ(app::removable_data(c.data, root, &why), std::string(c.why).empty()) << c.data;
        EXPECT_EQ(why, c.why) << c.data;
    }
}

TEST_F(Uninstall, TheBackupFolderIsNamedAfterTheTime) {
    std::string name = app::backup_folder().filename().u8string();
    // rfind from position 0 finds the words only at the very start of the name.
    EXPECT_EQ(name.rfind("Vantor Olvane saves ", 0), 0u) << name;
    // The time has a fixed width of 19 characters after a prefix of 20, so any time gives a name
    // of 39; the sample date only supplies the length.
    EXPECT_EQ(name.size(), std::string("Vantor Olvane saves 2026-01-31 10.11.12").size()) << name;
}

// ---- Worker ---------------------------------------------------------------------------------------------------------

TEST_F(Uninstall, WithoutTheDataFolderTheGameAndTheRecordsGo) {
    // In a plan, {opt:--name} stands for the value the engine was given for that option, and is
    // empty when the option was not passed. The plan deletes nothing, so whatever is gone
    // afterwards was removed by the app's worker.
    engine.plan("on --uninstall\nlog uninstall {opt:--install-dir} backup={opt:--backup-dir}\n"
                "write {opt:--log} removed\\n\nexit 0\n");
    ASSERT_EQ(run(false), app::k_removal_done) << error();
    // Nothing after backup= shows that the engine is given no backup folder when the data folder
    // stays.
    EXPECT_EQ(engine.called(), "uninstall " + root.u8string() + " backup=\n");
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(data / "save"));
    EXPECT_FALSE(app::g_removal.saves_copied || app::g_removal.settings_copied);
    EXPECT_FALSE(fs::exists(mine / "location.json"));
    EXPECT_FALSE(fs::exists(mine / "steam-answer.json"));
    EXPECT_FALSE(fs::exists(mine / "cache"));
    bool logged = false;
    for (const auto &entry : fs::directory_iterator(engine.logs))
        logged |= entry.path().filename().u8string().rfind("uninstall-", 0) == 0;
    // Only the start of the log's name is fixed, so the folder is searched for it.
    EXPECT_TRUE(logged);
}

TEST_F(Uninstall, AVerifiedBackupIsReportedAndTheDataFolderGoes) {
    // The save folder sets saves_copied, settings.ini sets settings_copied, and backup.json is the
    // record without which neither is believed.
    engine.plan("on --uninstall\nmkdir {opt:--backup-dir}/save\nwrite {opt:--backup-dir}/settings.ini x\n"
                "write {opt:--backup-dir}/backup.json {}\nexit 0\n");
    ASSERT_EQ(run(true), app::k_removal_done) << error();
    EXPECT_TRUE(app::g_removal.saves_copied);
    EXPECT_TRUE(app::g_removal.settings_copied);
    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(app::g_removal.notes.empty());
}

// Tried: the data folder was the Documents folder, where the backup goes by default; it went with the data folder.
TEST_F(Uninstall, ABackupThatWouldLieInAFolderAboutToGoGoesBesideIt) {
    engine.plan("on --uninstall\nmkdir {opt:--backup-dir}/save\nwrite {opt:--backup-dir}/save/slot1 progress\n"
                "write {opt:--backup-dir}/backup.json {}\nlog backup {opt:--backup-dir}\nexit 0\n");
    // The backup is chosen inside the folder that is about to be removed. It must move to the data
    // folder's parent and keep its own name.
    const fs::path inside_data = data / "Vantor Olvane saves 2026-01-31 10.11.12";
    app::g_removal.backup = inside_data;
    ASSERT_EQ(run(true), app::k_removal_done) << error();
    const fs::path beside = data.parent_path() / inside_data.filename();
    // The shared field itself is changed, not just the engine's argument, so whatever reads it
    // later gets the place where the backup really is.
    EXPECT_EQ(app::g_removal.backup, beside);
    EXPECT_EQ(engine.called(), "backup " + beside.u8string() + "\n");
    EXPECT_EQ(olvane_test::read_file(beside / "save" / "slot1"), "progress");
    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(app::g_removal.saves_copied);

    // Inside the game's folder it moves too; elsewhere it stays where it was chosen.
    EXPECT_EQ(app::backup_outside(root / "saves", data, root, false), data.parent_path() / "saves");
    // The last argument says whether the data folder goes. Here it stays, so a backup inside it
    // may stay too, while the install's folder counts as going even with false.
    EXPECT_EQ(app::backup_outside(data / "saves", data, root, false), data / "saves");
    EXPECT_EQ(app::backup_outside(backup, data, root, true), backup);
}

// Tried: a data folder that was a link, named with a separator at its end: the folder it led to was emptied.
TEST_F(Uninstall, ADataFolderThatIsALinkLosesOnlyTheLink) {
    if (app_test::windows_build())
        GTEST_SKIP() << "Wine cannot make NTFS junctions; the Linux build covers this with symbolic links";
    engine.plan("on --uninstall\nexit 0\n");
    const fs::path target = engine.dir / "elsewhere" / "data";
    fs::create_directories(target / "save");
    olvane_test::write_file(target / "extraction-state.json", "{}");
    olvane_test::write_file(target / "save" / "slot1", "progress");
    // With a separator at its end the path names the folder behind the link and not the link, so
    // both spellings are run.
    for (const char *spelling : {"", "/"}) {
        fs::remove_all(data);
        fs::create_directory_symlink(target, data);
        // The round before left the state at done, which run() would take for the end of this one.
        app::g_removal.state.store(app::k_removal_idle);
        app::install().data = fs::u8path(data.u8string() + spelling);
        ASSERT_EQ(run(true), app::k_removal_done) << error();
        // symlink_status looks at the link itself, so this also fails for a link that is left
        // behind but leads nowhere.
        EXPECT_FALSE(fs::exists(fs::symlink_status(data))) << spelling;
        EXPECT_EQ(olvane_test::read_file(target / "save" / "slot1"), "progress") << spelling;
        EXPECT_TRUE(fs::exists(target / "extraction-state.json")) << spelling;
        // The finished run removed the install folder; the next round needs one again.
        fs::create_directories(root);
    }
}

TEST_F(Uninstall, ABackupWithoutItsRecordIsNeverReported) {
    // settings.ini is there, as in the verified case, but backup.json is not, and that alone must
    // keep settings_copied false. The uninstall still ends as done.
    engine.plan("on --uninstall\nmkdir {opt:--backup-dir}/fighter-state\nwrite {opt:--backup-dir}/settings.ini x\n"
                "exit 0\n");
    ASSERT_EQ(run(true), app::k_removal_done) << error();
    EXPECT_FALSE(app::g_removal.saves_copied || app::g_removal.settings_copied);
}

TEST_F(Uninstall, AFailedEngineUninstallStopsWithItsLogFolder) {
    engine.plan("on --uninstall\nexit 2\n");
    // The data folder was chosen to go, yet it must survive: the worker removes folders and
    // records only after the engine has succeeded.
    ASSERT_EQ(run(true), app::k_removal_stopped);
    EXPECT_EQ(error(), "Setup's uninstall stopped (exit 2); its log is in " + engine.logs.u8string() + ".");
    EXPECT_TRUE(fs::exists(data / "save"));
    EXPECT_TRUE(fs::exists(root / "app-location.txt"));
    EXPECT_TRUE(fs::exists(mine / "location.json"));
}

TEST_F(Uninstall, SteamThatCannotBeCleanedStopsBeforeAnythingElse) {
    olvane_test::write_file(mine / "steam.json", "{}");
    // The plan answers two separate calls. The text for the error comes from the JSON the engine
    // writes to the --steam-result file, and the log line under --uninstall would betray a second
    // call.
    engine.plan("on --steam\nlog steam {opt:--steam}\nwrite {opt:--steam-result} {\"message\": \"Steam is busy\"}\n"
                "exit 2\non --uninstall\nlog uninstall\n");
    ASSERT_EQ(run(true), app::k_removal_stopped);
    EXPECT_EQ(error(), "The Steam shortcut could not be removed: Steam is busy. Nothing else was changed.");
    // The uninstall line is missing, so the engine was not asked to uninstall after the Steam step
    // failed.
    EXPECT_EQ(engine.called(), "steam remove\n");
    EXPECT_TRUE(fs::exists(data / "save"));
    EXPECT_TRUE(fs::exists(root / "app-location.txt"));
    EXPECT_TRUE(fs::exists(mine / "steam.json"));
}

TEST_F(Uninstall, SteamIsCleanedFirstAndItsRecordGoesAtTheEnd) {
    olvane_test::write_file(mine / "steam.json", "{}");
    engine.plan("on --steam\nlog steam {opt:--steam}\nexit 0\non --uninstall\nlog uninstall\n");
    ASSERT_EQ(run(false), app::k_removal_done) << error();
    // The log keeps the order of the calls, so this checks that Steam comes before the uninstall
    // and not just that both ran.
    EXPECT_EQ(engine.called(), "steam remove\nuninstall\n");
    EXPECT_FALSE(fs::exists(mine / "steam.json"));
}

TEST_F(Uninstall, AnEngineThatCannotStartStops) {
    // Without this folder in the payload the engine cannot be started, so no plan is needed and
    // the app must stop with a message of its own.
    fs::remove_all(engine.payload / "python");
    ASSERT_EQ(run(false), app::k_removal_stopped);
    EXPECT_EQ(error(), "This copy of the app has no setup files. Start it with --payload <setup payload folder>.");
    EXPECT_TRUE(fs::exists(root / "app-location.txt"));
}

// ---- Page -----------------------------------------------------------------------------------------------------------

TEST_F(Uninstall, ARefusedDataFolderStartsNothing) {
    // Without its state file the data folder is refused, but the box can still be ticked; the
    // refusal must be there once Start has been clicked.
    fs::remove(data / "extraction-state.json");
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    ui.draw = [](UiResult *result) { app::uninstall_page(1100, 720, result); };
    ASSERT_TRUE(ui.click("uninstall.data"));
    EXPECT_TRUE(app::g_removal.data);
    ASSERT_TRUE(ui.click("uninstall.start"));
    EXPECT_EQ(app::g_form_error, k_not_setup);
    // The page refuses before the worker starts: the state is still idle and the engine has no
    // call.
    EXPECT_EQ(app::g_removal.state.load(), app::k_removal_idle);
    EXPECT_EQ(engine.called(), "");
    // The page is drawn directly, not opened from a menu, so the current screen is set by hand to
    // let Cancel's change be seen.
    app::g_screen = app::Screen::Uninstall;
    ASSERT_TRUE(ui.click("uninstall.cancel"));
    EXPECT_EQ(app::g_screen, app::Screen::None);
    // Cancel must clear the message as well, as it is global and would still be there at the next
    // visit.
    EXPECT_TRUE(app::g_form_error.empty());
}

TEST_F(Uninstall, TheEndPageOffersTheBackupAndCloses) {
    engine.plan("on --uninstall\nmkdir {opt:--backup-dir}/save\nwrite {opt:--backup-dir}/backup.json {}\nexit 0\n");
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    ui.draw = [](UiResult *result) { app::uninstall_page(1100, 720, result); };
    ui.capture_text = true;
    ui.frame();
    EXPECT_TRUE(ui.has("the game built in " + root.u8string())) << ui.text;
    EXPECT_FALSE(ui.has("this app and its desktop shortcut")) << ui.text;
    // While capture is off, frames leave ui.text as it was, so it must be switched on again, and a
    // frame drawn, before the end page can be read.
    ui.capture_text = false;
    ASSERT_TRUE(ui.click("uninstall.data"));
    ASSERT_TRUE(ui.click("uninstall.start"));
    // Start only sets the worker going. The test waits on its state and draws no frames meanwhile;
    // shown() below draws the frames in which the page catches up.
    ASSERT_TRUE(eventually([] { return app::g_removal.state.load() >= app::k_removal_done; }));
    EXPECT_EQ(app::g_removal.state.load(), app::k_removal_done) << error();
    EXPECT_TRUE(ui.shown("uninstall.saves"));
    EXPECT_FALSE(ui.shown("uninstall.start"));
    // This test program is no installed app: Close leaves it where it is, and the page does not say otherwise.
    EXPECT_FALSE(app::removes_itself());
    ui.capture_text = true;
    ui.frame();
    EXPECT_TRUE(ui.has("Vantor Olvane is uninstalled.")) << ui.text;
    EXPECT_TRUE(ui.has("Backed up saves to ")) << ui.text;
    EXPECT_FALSE(ui.has("The app removes itself when you close it.")) << ui.text;
    ui.capture_text = false;
    ASSERT_TRUE(ui.click("uninstall.close"));
    // click() draws more frames after the button is let go but puts back the result of the frame
    // that acted, so this is the answer to Close itself.
    EXPECT_TRUE(ui.last.leave);
    EXPECT_TRUE(fs::exists(olvane_test::bin_dir()));
}

TEST_F(Uninstall, NothingIsBackedUpWithoutTheBox) {
    engine.plan("on --uninstall\nexit 0\n");
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    ui.draw = [](UiResult *result) { app::uninstall_page(1100, 720, result); };
    // The box is left alone, so g_removal.data keeps the false from SetUp: the end page has no
    // button for saves, and the data folder stays.
    ASSERT_TRUE(ui.click("uninstall.start"));
    ASSERT_TRUE(eventually([] { return app::g_removal.state.load() >= app::k_removal_done; }));
    EXPECT_FALSE(ui.shown("uninstall.saves"));
    EXPECT_TRUE(ui.shown("uninstall.close"));
    EXPECT_TRUE(fs::exists(data));
}

} // namespace
