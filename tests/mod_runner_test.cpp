// The mod manager runner against the stand-in playing the mod manager: its command line, progress and end-of-job
// status, cancel, the silent update check, the refusals, and switching a freshly installed mod on.
#include "runners_fixture.h"

#include "olvane_settings.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace runners_test;

class ModRunner : public Runner {
protected:
    // The folder through which runner and helper talk: progress.ini and view.ini come from the
    // helper, the cancel file goes to it.
    fs::path state = data / "mod-manager";
    fs::path go = dir / "go";

    std::string wait_for_go() const { return "wait-file " + in_plan(go) + " 20000\n"; }
    // Each step ends at a line break, so callers pass the line ends inside `text` as a backslash
    // and an n, not as real ones.
    std::string write_state(const std::string &name, const std::string &text) const {
        return "write " + in_plan(state / name) + " " + text + "\n";
    }
    bool has(const std::vector<std::string> &args, const std::string &what) const {
        return std::find(args.begin(), args.end(), what) != args.end();
    }
};

// The runner builds its helper and game paths from the working folder, so expected values are
// built from it too and not from the fixture's own folder.
std::string utf8_here(const char *tail) { return (fs::current_path() / fs::u8path(tail)).u8string(); }

TEST_F(ModRunner, InstallLocalGetsTheWholeCommandLineWithItsArchivePathIntact) {
    steps("report " + in_plan(report) + "\n");
    pcui::mod_set_prerelease(true);
    pcui::mod_set_language("lang-x");
    // Spaces, backslashes, an inner quote and a trailing backslash must all survive the command line.
    std::string archive = utf8(dir / "my zips") + "\\odd \"name\\";
    ASSERT_TRUE(pcui::mod_start("install-local", archive));
    EXPECT_EQ(pcui::mod_status(), "Starting the install...");
    EXPECT_TRUE(pcui::mod_busy());
    EXPECT_EQ(pcui::mod_command(), "install-local");
    ASSERT_TRUE(finish_mod());
    // Set back only after the job has ended, because switches set during a running job can be
    // ignored, as the silent check's test shows. They are runner state and not part of one start,
    // so they would otherwise reach later jobs.
    pcui::mod_set_prerelease(false);
    pcui::mod_set_language("");

    // The whole list is compared, so the order counts as well: program, -B and script come first,
    // which puts the command at index 3, where other tests look for it. The language name "lang-x"
    // arrives as the full path of its folder under the data folder's mods.
    std::vector<std::string> expected = {utf8(olvane_test::standin_path()),
                                         "-B",
                                         utf8_here("setup/mods.py"),
                                         "install-local",
                                         "--data-dir",
                                         utf8(data),
                                         "--runtime",
                                         "1.3.0",
                                         "--cancel-file",
                                         utf8(state / "cancel"),
                                         "--capability",
                                         "wide-v1",
                                         "--capability",
                                         "language-v1",
                                         "--capability",
                                         "story-caf-v1",
                                         "--capability",
                                         "fighters-v1",
                                         "--game-dir",
                                         utf8_here("game"),
                                         "--prerelease",
                                         "--archive",
                                         archive,
                                         "--language-pack",
                                         utf8(data / "mods" / "lang-x")};
    EXPECT_EQ(reported_args(), expected);
    EXPECT_FALSE(pcui::mod_failed());
    // The plan wrote no view.ini, so a job that succeeds falls back to this general text.
    EXPECT_EQ(pcui::mod_status(), "Mod inventory refreshed.");
}

// A ZIP's path typed as "-rf.zip" must not reach the mod manager as an option: a relative path goes absolute.
TEST_F(ModRunner, ARelativeArchivePathIsMadeAbsolute) {
    steps("report " + in_plan(report) + "\n");
    ASSERT_TRUE(pcui::mod_start("install-local", "-rf.zip"));
    ASSERT_TRUE(finish_mod());
    std::vector<std::string> args = reported_args();
    ASSERT_GE(args.size(), 2u);
    // With no language pack set, the archive pair closes the command line, so it can be checked
    // from the end without counting the options before it.
    EXPECT_EQ(args[args.size() - 2], "--archive");
    EXPECT_EQ(args.back(), utf8_here("-rf.zip"));
}

TEST_F(ModRunner, CommandsThatBuildNoFighterPackGetNoLanguagePack) {
    steps("report " + in_plan(report) + "\n");
    pcui::mod_set_language("lang-x");
    ASSERT_TRUE(pcui::mod_start("refresh"));
    ASSERT_TRUE(finish_mod());
    std::vector<std::string> args = reported_args();
    // The language is still set to "lang-x" here: it is the command that decides whether the
    // option is passed. Likewise --id is left out when the start was given no id.
    EXPECT_FALSE(has(args, "--language-pack"));
    EXPECT_FALSE(has(args, "--id"));
    EXPECT_FALSE(has(args, "--prerelease"));

    // The space makes the name invalid. Setting it also replaces the earlier "lang-x", so nothing
    // of that choice may show up in the next command line.
    pcui::mod_set_language("bad name");
    ASSERT_TRUE(pcui::mod_start("remove", "some-pack"));
    ASSERT_TRUE(finish_mod());
    args = reported_args();
    EXPECT_FALSE(has(args, "--language-pack")) << "an invalid pack name means none";
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[args.size() - 2], "--id");
    EXPECT_EQ(args.back(), "some-pack");
}

TEST_F(ModRunner, ProgressBecomesTheStatusLineWithSizesWhenBytesAreReported) {
    // Sizes are shown in units of 1048576 bytes with one decimal: 1572864 of 3145728 gives "1.5 of
    // 3.0 MB" and the fraction 0.5. A total of 0 or an empty one gives no sizes and -1, meaning
    // the fraction is unknown. 9 of 4 would be 2.25 and is held at 1.0, while both sizes round to
    // 0.0.
    struct Case {
        const char *done;
        const char *total;
        const char *suffix;
        float fraction;
    } cases[] = {
        {"1572864", "3145728", " (1.5 of 3.0 MB)", 0.5f},
        {"5", "0", "", -1.0f},
        {"9", "4", " (0.0 of 0.0 MB)", 1.0f},
        {"", "", "", -1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.done) + " of " + c.total);
        std::error_code ec;
        // The gate file of the previous round would let the new job run straight through to its
        // exit, and the "still running" checks below would fail.
        fs::remove(go, ec);
        steps(write_state("progress.ini", std::string("[progress]\\nmessage=Fetching\\ndone=") + c.done +
                                              "\\ntotal=" + c.total + "\\n") +
              wait_for_go() + "exit 3\n");
        ASSERT_TRUE(pcui::mod_start("install", "newpack"));
        std::string expected = std::string("Fetching") + c.suffix;
        ASSERT_TRUE(mod_until([&] { return pcui::mod_status() == expected; })) << pcui::mod_status();
        EXPECT_FLOAT_EQ(pcui::mod_fraction(), c.fraction);
        EXPECT_FALSE(pcui::mod_failed()) << "still running";
        olvane_test::write_file(go, "");
        ASSERT_TRUE(finish_mod());
        EXPECT_TRUE(pcui::mod_failed());
        EXPECT_EQ(pcui::mod_status(), expected) << "a failed job keeps its last progress message";
        // Once no job runs, fraction and elapsed time go back to their idle values, even though
        // the last message stays in the status.
        EXPECT_EQ(pcui::mod_fraction(), -1.0f);
        EXPECT_EQ(pcui::mod_elapsed(), 0);
    }
}

TEST_F(ModRunner, TheEndOfAJobSetsTheStatusFromTheViewOrTheExitCode) {
    // An exit code of 1 gives the fixed failure text, as no progress message exists to be kept. An
    // exit code of 0 gives the view's own message, or the general text when view.ini has none. The
    // third plan overwrites the second one's view.ini, so the earlier message cannot carry over.
    struct Case {
        std::string plan;
        const char *status;
        bool failed;
    } cases[] = {
        {"exit 1\n", "Mod helper failed. Local packs are unchanged; see the launcher log.", true},
        {write_state("view.ini", "[manager]\\nmessage=Catalogue is current.\\n") + "exit 0\n", "Catalogue is current.",
         false},
        {write_state("view.ini", "[manager]\\ncatalogue=ok\\n") + "exit 0\n", "Mod inventory refreshed.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan);
        steps(c.plan);
        ASSERT_TRUE(pcui::mod_start("status"));
        // The starting text depends on the command: "status" gets this general line, while an
        // install says that it is starting the install.
        EXPECT_EQ(pcui::mod_status(), "Working on mods...");
        ASSERT_TRUE(finish_mod());
        EXPECT_EQ(pcui::mod_status(), c.status);
        EXPECT_EQ(pcui::mod_failed(), c.failed);
        EXPECT_FALSE(pcui::mod_busy());
        // mod_poll() is true only when it sees a job end, and finish_mod() has already used up
        // that one report.
        EXPECT_FALSE(pcui::mod_poll()) << "no job: nothing ends";
    }
}

TEST_F(ModRunner, CancelWritesTheCancelFileAndTheNextStartRemovesIt) {
    fs::path cancel = state / "cancel";
    // The job ends with code 5 only if the cancel file is there. Had the file never come, the plan
    // would end with 0 and the mod_failed() check below would catch it.
    steps("wait-file " + in_plan(cancel) + " 20000\nexit-if-file " + in_plan(cancel) + " 5\nexit 0\n");
    ASSERT_TRUE(pcui::mod_start("refresh"));
    pcui::mod_cancel();
    EXPECT_EQ(pcui::mod_status(), "Cancelling; the previous installation will be kept.");
    // The file can be read at once because mod_cancel() writes it before it returns; no poll is
    // needed.
    EXPECT_EQ(olvane_test::read_file(cancel), "cancel\r\n");
    ASSERT_TRUE(finish_mod());
    EXPECT_TRUE(pcui::mod_failed());

    std::string status = pcui::mod_status();
    pcui::mod_cancel(); // nothing runs: nothing happens
    EXPECT_EQ(pcui::mod_status(), status);

    // Plants a leftover progress file. If a start did not delete it, the new job could show
    // "stale" as its own progress; a leftover cancel file would in the same way stop a job that
    // nobody cancelled.
    olvane_test::write_file(state / "progress.ini", "[progress]\nmessage=stale\n");
    steps("exit 0\n");
    ASSERT_TRUE(pcui::mod_start("refresh"));
    EXPECT_FALSE(fs::exists(cancel));
    EXPECT_FALSE(fs::exists(state / "progress.ini"));
    ASSERT_TRUE(finish_mod());
}

TEST_F(ModRunner, TheSilentCheckStaysOutOfTheWayAndEndsForAnyOtherStart) {
    ASSERT_TRUE(pcui::mod_start("status"));
    ASSERT_TRUE(finish_mod());
    // The status of an ordinary finished job, kept as the text that the silent check must leave
    // alone from its start to its end.
    const std::string before = pcui::mod_status();

    steps(write_state("progress.ini", "[progress]\\nmessage=Checking\\n") + wait_for_go() + "exit 0\n");
    ASSERT_TRUE(pcui::mod_start("check-updates"));
    EXPECT_EQ(pcui::mod_status(), before);
    // A silent check does not count as busy, yet mod_command() still names it, so mod_busy() alone
    // does not tell whether a process is running.
    EXPECT_FALSE(pcui::mod_busy());
    EXPECT_EQ(pcui::mod_command(), "check-updates");
    EXPECT_FALSE(pcui::mod_start("check-updates")) << "one check at a time";
    // Waits until the progress file really exists; without this the polls below could pass merely
    // because there was nothing to show yet. The gate keeps the check running, so each poll must
    // also return false.
    ASSERT_TRUE(mod_until([&] { return fs::exists(state / "progress.ini"); }));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(pcui::mod_poll());
    EXPECT_EQ(pcui::mod_status(), before) << "the check's progress is never shown";
    pcui::mod_cancel();
    EXPECT_FALSE(fs::exists(state / "cancel")) << "the silent check is not the player's to cancel";

    // Switches set while the check runs are ignored, so the job that ends it runs with the earlier ones.
    pcui::mod_set_prerelease(true);
    EXPECT_FALSE(pcui::mod_prerelease());
    pcui::mod_set_language("lang-x");

    steps("report " + in_plan(report) + "\n");
    // A player's job does not wait for the silent check: the start ends the check and takes its
    // place, with the gate file never written.
    ASSERT_TRUE(pcui::mod_start("remove", "some-pack"));
    EXPECT_TRUE(pcui::mod_busy());
    ASSERT_TRUE(finish_mod());
    std::vector<std::string> args = reported_args();
    ASSERT_FALSE(args.empty());
    // Index 3 is the command, after the program, -B and the script. It shows that the report comes
    // from the remove job.
    EXPECT_EQ(args[3], "remove");
    EXPECT_FALSE(has(args, "--prerelease"));
    EXPECT_FALSE(has(args, "--language-pack"));

    // A refused start still ends the check: a new check may start at once.
    steps(wait_for_go() + "exit 0\n");
    ASSERT_TRUE(pcui::mod_start("check-updates"));
    // An unknown command is refused, but the running check is ended before that. The next start
    // proves it, since a second check is refused while one runs. The invalid id below goes through
    // the same sequence.
    EXPECT_FALSE(pcui::mod_start("no-such-command"));
    EXPECT_FALSE(pcui::mod_poll()) << "the check was ended, not seen to end";
    ASSERT_TRUE(pcui::mod_start("check-updates"));
    EXPECT_FALSE(pcui::mod_start("remove", "bad id"));
    ASSERT_TRUE(pcui::mod_start("check-updates"));
    // Only this last check is allowed to finish by itself, so its end is the one that finish_mod()
    // can see.
    olvane_test::write_file(go, "");
    ASSERT_TRUE(finish_mod()) << "the check's end is reported for the inventory's refresh";
    EXPECT_FALSE(pcui::mod_failed());
    EXPECT_EQ(pcui::mod_status(), before);
}

TEST_F(ModRunner, StartsAreRefusedWithTheReasonOrSilently) {
    ASSERT_TRUE(pcui::mod_start("status"));
    EXPECT_FALSE(pcui::mod_start("refresh")) << "a player job runs";
    ASSERT_TRUE(finish_mod());

    // Refusals for a bad command or id leave the status as it was, unlike those further down,
    // which give a reason.
    const std::string quiet = pcui::mod_status();
    // An id must not be able to leave the mods folder or be read as an option: spaces, slashes,
    // names made only of dots and a leading dash are refused. So are Windows device names, with an
    // extension too, as in "com1.zip". "install-all" and "install-enable-now" show that a command
    // must match in full and not just by its beginning.
    for (auto [command, id] : std::vector<std::pair<std::string, std::string>>{{"remove", "a b"},
                                                                               {"remove", ".."},
                                                                               {"rollback", "x/y"},
                                                                               {"fighter-enable", "."},
                                                                               {"install-all", ""},
                                                                               {"install-enable-now", "newpack"},
                                                                               {"remove", "-x"},
                                                                               {"fighter-enable", "--prerelease"},
                                                                               {"rollback", "..."},
                                                                               {"remove", "NUL"},
                                                                               {"install", "com1.zip"}}) {
        EXPECT_FALSE(pcui::mod_start(command, id)) << command << " " << id;
        EXPECT_EQ(pcui::mod_status(), quiet) << command << " " << id;
    }

    {
        app::os::set_env("OLVANE_TEXTURE_ROOT", utf8(dir / "textures"));
        // "abc" passes as an id, so the refusal can only come from the variable. These commands
        // are refused while it is set; the ones in the next loop still run.
        for (const char *command : {"install", "install-enable", "remove", "rollback", "recover", "install-local",
                                    "fighter-enable", "fighter-disable"}) {
            EXPECT_FALSE(pcui::mod_start(command, "abc")) << command;
            EXPECT_EQ(pcui::mod_status(),
                      "Managed installs use the data folder's mods directory; unset OLVANE_TEXTURE_ROOT first.");
        }
        for (const char *command : {"status", "refresh", "fighter-prepare"}) {
            EXPECT_TRUE(pcui::mod_start(command)) << command;
            EXPECT_TRUE(finish_mod());
        }
        app::os::unset_env("OLVANE_TEXTURE_ROOT");
    }

    // The path names no program, so the checks before the launch pass and it is the launch itself
    // that fails.
    app::os::set_env("VANTOR_MOD_PYTHON", utf8(dir / "no-such-python.exe"));
    EXPECT_FALSE(pcui::mod_start("status"));
    EXPECT_EQ(pcui::mod_status(), "Could not start mod helper.");

    app::os::unset_env("VANTOR_MOD_PYTHON");
    // With the override gone and an installation folder set, the runner expects Python inside that
    // folder, and this test put none there.
    app::os::set_env("VANTOR_INSTALL_DIR", utf8(dir.path));
    EXPECT_FALSE(pcui::mod_start("status"));
    EXPECT_EQ(pcui::mod_status(), "Bundled Python is missing; repair this installation to use catalogue downloads.");
    app::os::unset_env("VANTOR_INSTALL_DIR");
    app::os::set_env("VANTOR_MOD_PYTHON", utf8(olvane_test::standin_path()));

    // Earlier starts created the state folder, so it has to go before a plain file can take its
    // name.
    fs::remove_all(data / "mod-manager");
    olvane_test::write_file(data / "mod-manager", "a file in the folder's place");
    EXPECT_FALSE(pcui::mod_start("status"));
    EXPECT_EQ(pcui::mod_status(), "Could not create mod-manager state directory.");
    fs::remove(data / "mod-manager");

    std::error_code ec;
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", data / "mod-manager", ec);
    // Creating a symbolic link can need a privilege, on Windows for example; where it fails, this
    // part is passed over. The later fs::remove deletes the link itself and not the folder it
    // points to.
    if (!ec) {
        EXPECT_FALSE(pcui::mod_start("status"));
        EXPECT_EQ(pcui::mod_status(), "Refusing a symlinked manager directory.");
        fs::remove(data / "mod-manager");
    }

    // Comes last because without the script a start is refused for that reason, which would hide
    // the other ones.
    fs::remove(source / "setup" / "mods.py");
    EXPECT_FALSE(pcui::mod_start("status"));
    EXPECT_EQ(pcui::mod_status(), "This installation has no mod helper; local mods still work.");
}

TEST_F(ModRunner, ThePayloadsOwnPythonComesFirst) {
    fs::path bundled = dir / "python" / "python.exe";
    fs::create_directories(bundled.parent_path());
    fs::copy_file(olvane_test::standin_path(), bundled);
    // The variable names a program that does not exist, so the start can succeed only if the
    // installation's own Python is preferred to it.
    app::os::set_env("VANTOR_MOD_PYTHON", utf8(dir / "no-such-python.exe"));
    app::os::set_env("VANTOR_INSTALL_DIR", utf8(dir.path));
    steps("report " + in_plan(report) + "\n");
    ASSERT_TRUE(pcui::mod_start("status"));
    ASSERT_TRUE(finish_mod());
    std::vector<std::string> args = reported_args();
    ASSERT_FALSE(args.empty());
    // The bundled Python is looked for beside the working folder, in its parent, so the expected
    // path is built the same way.
    EXPECT_EQ(args[0], (fs::current_path().parent_path() / "python" / "python.exe").u8string());
}

TEST_F(ModRunner, OutsideAnInstallationTheSystemsPythonIsFoundAlongPath) {
    SystemPython python(dir / "bin");
    app::os::unset_env("VANTOR_MOD_PYTHON");
    steps("report " + in_plan(report) + "\n");
    ASSERT_TRUE(pcui::mod_start("status"));
    ASSERT_TRUE(finish_mod());
    std::vector<std::string> args = reported_args();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], utf8(python.program));

    // A bare name in the variable is found along PATH too, never in the working folder.
    fs::copy_file(olvane_test::standin_path(), source / app::os::python_program());
    app::os::set_env("VANTOR_MOD_PYTHON", app::os::python_program());
    // Without this, the report of the first job could be read again and the second check would
    // pass on old arguments.
    fs::remove(report);
    ASSERT_TRUE(pcui::mod_start("status"));
    ASSERT_TRUE(finish_mod());
    args = reported_args();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], utf8(python.program));
    // A name not found along PATH is an error. The runner does not fall back to the system's
    // Python, although the first part of this test found one when the variable was unset.
    app::os::set_env("VANTOR_MOD_PYTHON", "no-such-python");
    EXPECT_FALSE(pcui::mod_start("status"));
    EXPECT_EQ(pcui::mod_status(), "Could not start mod helper.");
    app::os::unset_env("VANTOR_MOD_PYTHON");

    app::os::set_env("VANTOR_INSTALL_DIR", utf8(dir.path));
    EXPECT_FALSE(pcui::mod_start("status")) << "an installation never falls back to the system's Python";
    EXPECT_EQ(pcui::mod_status(), "Bundled Python is missing; repair this installation to use catalogue downloads.");
}

// ---- Switching a freshly installed mod on ---------------------------------------------------------------------------

class InstallEnable : public ModRunner {
protected:
    void SetUp() override {
        ModRunner::SetUp();
        olvane_test::write_file(data / "mods" / "newpack" / "manifest.ini", "[pack]\nschema=1\n");
        olvane_test::write_file(data / "mods" / "lang-x" / "language.ini", "[language]\nschema=1\nname=Xish\n");
    }
    void open_settings() { ASSERT_GE(pc_settings_open(utf8(data / "settings.ini").c_str()), 0); }
    static std::string text(const char *section, const char *key) {
        char buffer[OLVANE_SETTING_TEXT_MAX];
        // The result is turned into a std::string before `buffer` goes out of scope, so callers
        // never hold a pointer into it. A key that is not set gives an empty string.
        return olvane_settings_get_text(section, key, buffer, sizeof buffer, "");
    }
    void install(const std::string &id) {
        ASSERT_TRUE(pcui::mod_start("install-enable", id));
        // The helper is sent a plain "install"; the enabling is done by the runner itself once
        // that job has ended well.
        EXPECT_EQ(pcui::mod_command(), "install");
        ASSERT_TRUE(finish_mod());
    }
};

TEST_F(InstallEnable, ATexturePackGoesLastInTheListAndTexturesAreSwitchedOn) {
    open_settings();
    // The pack is already listed, at the front. Enabling it must move it, turning "newpack;old"
    // into "old;newpack", and not add a second entry.
    olvane_settings_set_text("textures", "packs", "newpack;old");
    olvane_settings_set("textures", "enabled", 0);
    install("newpack");
    EXPECT_EQ(pcui::mod_status(),
              "Installed and enabled for the next game launch. Review texture conflicts in Installed if needed.");
    EXPECT_EQ(text("textures", "packs"), "old;newpack");
    EXPECT_EQ(olvane_settings_get("textures", "enabled", 0), 1);
    // The file is read as well because the getters above would also be satisfied by a change that
    // exists only in memory.
    EXPECT_NE(olvane_test::read_file(data / "settings.ini").find("old;newpack"), std::string::npos) << "saved";
}

TEST_F(InstallEnable, ALanguagePackBecomesTheLanguageMod) {
    open_settings();
    olvane_settings_set_text("textures", "packs", "old");
    install("lang-x");
    EXPECT_EQ(text("language", "pack"), "lang-x");
    // A language pack must not be added to the texture list.
    EXPECT_EQ(text("textures", "packs"), "old");
    EXPECT_EQ(pcui::mod_status(),
              "Installed and enabled for the next game launch. Review texture conflicts in Installed if needed.");
}

TEST_F(InstallEnable, AFighterPackIsSwitchedOnByAFighterEnableJob) {
    open_settings();
    // The view's category marks "fp" as a fighter pack; it has no folder under mods here. Both
    // jobs run this same plan, so the second overwrites the first one's report and the arguments
    // read below are those of fighter-enable.
    steps(write_state("view.ini", "[installed.fp]\\nfolder=fp\\ncategory=fighters\\n") + "report " + in_plan(report) +
          "\n");
    ASSERT_TRUE(pcui::mod_start("install-enable", "fp"));
    ASSERT_TRUE(finish_mod());
    // finish_mod() returned for the install job, and the follow-up was started while that end was
    // being handled. A caller therefore cannot take a job's end to mean that the runner is idle.
    EXPECT_TRUE(pcui::mod_busy()) << "the fighter-enable job runs at once";
    EXPECT_EQ(pcui::mod_command(), "fighter-enable");
    ASSERT_TRUE(finish_mod());
    std::vector<std::string> args = reported_args();
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[3], "fighter-enable");
    EXPECT_EQ(args.back(), "fp");
    EXPECT_EQ(text("textures", "packs").find("fp"), std::string::npos) << "never a texture pack";
    EXPECT_FALSE(pcui::mod_busy());
}

TEST_F(InstallEnable, WhatKeepsTheModOffIsSaidAndNothingChanges) {
    open_settings();
    // 1016 characters plus the 8 of ";newpack" make 1024, which is already too long. The list must
    // then stay as it was, not be cut short.
    std::string long_list(1016, 'a'); // with ";newpack" the list reaches 1024 characters
    olvane_settings_set_text("textures", "packs", long_list.c_str());
    install("newpack");
    EXPECT_EQ(pcui::mod_status(), "Installed but not enabled: the pack list is full. Manage selections in Installed.");
    EXPECT_EQ(text("textures", "packs"), long_list);

    // "ghost" has neither a folder under mods nor an entry in the view, so the job succeeds but
    // there is nothing to enable.
    install("ghost");
    EXPECT_EQ(pcui::mod_status(),
              "Download finished, but the installed pack could not be enabled. Open Installed to inspect its status.");

    steps("exit 2\n");
    install("newpack");
    EXPECT_TRUE(pcui::mod_failed());
    EXPECT_EQ(text("textures", "packs"), long_list) << "a failed install enables nothing";
    // Back to a job that succeeds, so that the last install gets as far as the override check.
    steps("exit 0\n");

    pc_settings_open("");
    app::os::set_env("OLVANE_TEXTURE_PACKS", "old");
    // The settings are opened again after the variable is set, so the override is in force before
    // the install. A list fixed by the environment is reported and not written to.
    open_settings();
    install("newpack");
    EXPECT_EQ(
        pcui::mod_status(),
        "Installed. A launch environment override prevents enabling this mod; remove it and enable in Installed.");
    EXPECT_EQ(text("textures", "packs"), "old");
}

TEST_F(InstallEnable, ASettingsFileThatCannotBeSavedIsSaid) {
    open_settings();
    olvane_settings_set_text("textures", "packs", "old");
    // The file has to go first, since create_directories() cannot make a folder where a file
    // stands. The settings already opened stay in memory, so the install gets as far as the save.
    fs::remove(data / "settings.ini");
    fs::create_directories(data / "settings.ini"); // a folder in its place: the save cannot replace it
    install("newpack");
    EXPECT_EQ(pcui::mod_status(), "Installed, but settings could not be saved. Enable the mod again in Installed.");
}

} // namespace
