// Placement and the payload unpack interrupted at each of their steps, the install page's worker likewise, and
// several copies placing into one home at once: every next start finds the app, its payload and its digest whole in
// the home and the player's files as they were.
#include "fault_run.h"

#include "app.h"
#include "paths.h"
#include "record_file.h"
#include "self_install.h"
#include "unpack_tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using app_test::Vars;
using fault_run::built_in_digest;
using fault_run::exists_at;
using fault_run::Mode;
using fault_run::with;
using olvane_test::TempDir;
using text_test::count_of;

namespace {

// A player's machine: the per-user base with its default home, a download of this build, and an install of the game
// whose data holds saves and settings.
struct Machine {
    TempDir dir;
    fs::path base = dir / "base";
    fs::path home = base / "Programs" / "VantorOlvane";
    fs::path download = dir / "download" / "VantorOlvane.exe";
    fs::path logs = base / "VantorOlvane" / "logs";
    fs::path report = dir / "report.json";

    explicit Machine(const fs::path &program = fault_run::fault_app()) {
        fs::create_directories(base / "Desktop");
        fs::create_directories(download.parent_path());
        fs::copy_file(program, download);
    }
    fs::path under() const { return dir.path; }
    fs::path temp() const { return dir / "tmp"; }
    std::string log() const { return app_test::session_err(logs); }

    // An install in the usual root whose game is the stand-in, with saves and settings in its data folder.
    void install_game() {
        fs::path data = base / "VantorOlvane" / "data";
        app_test::write_receipt(base / "VantorOlvane" / "app", dir / "game", data);
        olvane_test::write_file(data / "save" / "slot1", "progress");
        olvane_test::write_file(data / "settings.ini", "[display]\nfullscreen=true\n");
    }
    void expect_game_kept(const std::string &label) const {
        fs::path data = base / "VantorOlvane" / "data";
        EXPECT_EQ(olvane_test::read_file(data / "save" / "slot1"), "progress") << label;
        EXPECT_NE(olvane_test::read_file(data / "settings.ini").find("fullscreen"), std::string::npos) << label;
    }

    // Runs `program`; when it hands over, the copy it starts runs on until its window closes.
    app_test::Result run(const fs::path &program, const std::vector<std::string> &args, const Vars &vars) {
        const size_t handed = count_of(log(), "[APP] handing over to the installed app");
        const size_t closed = count_of(log(), "[UI] launcher closed");
        app_test::prepare_env(base, vars);
        fault_run::TempFolder scratch(temp());
        app_test::Result result = app_test::run_program(dir.path, program, args);
        // Before the session log is open, what the program says goes to its error output only.
        if (result.code == 0 && count_of(result.err + log(), "[APP] handing over to the installed app") > handed)
            fault_run::wait_log(logs, "[UI] launcher closed", closed + 1, 10000);
        return result;
    }
    // Starts the download to play: the home copy it hands over to runs the game, which reports.
    void expect_plays(const std::string &label) {
        fs::remove(report);
        app_test::prepare_env(base, {{"OLVANE_STANDIN_REPORT", report.u8string()}});
        fault_run::TempFolder scratch(temp());
        app_test::Result result = app_test::run_program(dir.path, download, {"--play"});
        EXPECT_EQ(result.code, 0) << label << result.err << log();
        EXPECT_TRUE(app_test::wait_for(report, 10000)) << label << " the game did not start\n" << log();
    }
    // The home holds a program, its complete payload and that payload's digest, and nothing half done.
    void expect_whole_home(const std::string &label) const {
        EXPECT_TRUE(olvane_test::read_file(home / app::k_program) == olvane_test::read_file(fault_run::fault_app()))
            << label;
        EXPECT_TRUE(fs::is_regular_file(home / "payload" / "manifest.json")) << label;
        EXPECT_TRUE(fs::is_regular_file(home / "payload" / "engine" / "README.txt")) << label;
        EXPECT_EQ(app::read_first_line(home / "payload.sha256"), built_in_digest()) << label;
        for (const char *left : {"place-steps.txt", "payload.new", "VantorOlvane.exe.new", "payload.sha256.new"})
            EXPECT_FALSE(exists_at(home / left)) << label << ": " << left;
    }
};

// ---- The fault points -----------------------------------------------------------------------------------------------

TEST(FaultPoints, OnlyTheTestProgramCountsItsChanges) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    auto run_home = [](Machine &m, const Vars &vars) {
        app_test::prepare_env(m.base, with({{"OLVANE_LAUNCHER_SCRIPT", "0:quit"}}, vars));
        fault_run::TempFolder scratch(m.temp());
        return app_test::run_program(m.dir.path, m.home / app::k_program, {});
    };
    auto bare_home = [](Machine &m, const fs::path &program) {
        fs::create_directories(m.home);
        fs::copy_file(program, m.home / app::k_program);
    };
    {
        Machine m;
        bare_home(m, fault_run::fault_app());
        auto killed = run_home(m, fault_run::fault_vars(1, Mode::Kill));
        EXPECT_EQ(killed.code, fault_run::k_killed) << killed.err;
        EXPECT_TRUE(fault_run::fired(killed.err + m.log())) << killed.err << m.log();
        EXPECT_FALSE(fs::exists(m.home / "payload"));
        // The variables are taken out of its environment: the next start, and anything it starts, counts nothing.
        auto again = run_home(m, {});
        EXPECT_EQ(again.code, 0) << again.err << m.log();
        EXPECT_TRUE(fs::is_regular_file(m.home / "payload" / "manifest.json"));
    }
    {
        Machine m;
        bare_home(m, fault_run::fault_app());
        auto failed = run_home(m, fault_run::fault_vars(1, Mode::Fail));
        EXPECT_EQ(count_of(failed.err + m.log(), "[FAULT] failing at pass 1:"), 1u) << failed.err << m.log();
        EXPECT_EQ(count_of(failed.err + m.log(), "[FAULT]"), 1u) << failed.err << m.log();
    }
    {
        // The same program without them, as players get it, ignores the variables.
        Machine m;
        bare_home(m, fault_run::payload_app());
        auto whole = run_home(m, fault_run::fault_vars(1, Mode::Kill));
        EXPECT_EQ(whole.code, 0) << whole.err;
        EXPECT_FALSE(fault_run::fired(whole.err + m.log()));
        EXPECT_TRUE(fs::is_regular_file(m.home / "payload" / "manifest.json"));
    }
}

// ---- Updating an older home copy ------------------------------------------------------------------------------------

// The download of this build started while an older app is installed in the home, with a file of the player's there.
struct UpdateTry : Machine {
    UpdateTry() {
        fs::create_directories(home / "payload");
        fs::copy_file(olvane_test::standin_path(), home / app::k_program);
        olvane_test::write_file(home / "payload" / "manifest.json", "{\"version\": \"1.0.0\"}\n");
        olvane_test::write_file(home / "payload.sha256", "an older digest\n");
        olvane_test::write_file(home / "notes.txt", "mine");
        install_game();
    }
    std::string change(const Vars &faults) {
        auto result = run(download, {"--launcher"}, with({{"OLVANE_LAUNCHER_SCRIPT", "0:quit"}}, faults));
        return result.err + log();
    }
    void check(const std::string &label, bool acted) {
        if (!acted)
            expect_whole_home(label + ", updated by that run itself");
        expect_plays(label);
        expect_whole_home(label);
        EXPECT_EQ(olvane_test::read_file(home / "notes.txt"), "mine") << label;
        expect_game_kept(label);
    }
};

TEST(InterruptedPlacement, UpdatingTheHomeCopyEndsWholeAfterAKillAtAnyStep) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    EXPECT_GT(fault_run::every_step<UpdateTry>(Mode::Kill), 10u);
}

TEST(InterruptedPlacement, UpdatingTheHomeCopyEndsWholeAfterAFailureAtAnyStep) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    EXPECT_GT(fault_run::every_step<UpdateTry>(Mode::Fail), 10u);
}

// ---- The home copy unpacking its payload ----------------------------------------------------------------------------

// The home copy alone, its payload missing: its start unpacks the payload it carries.
struct UnpackTry : Machine {
    UnpackTry() {
        fs::create_directories(home);
        fs::copy_file(fault_run::fault_app(), home / app::k_program);
        install_game();
    }
    std::string change(const Vars &faults) {
        auto result = run(home / app::k_program, {"--launcher"}, with({{"OLVANE_LAUNCHER_SCRIPT", "0:quit"}}, faults));
        return result.err + log();
    }
    void check(const std::string &label, bool acted) {
        if (!acted)
            expect_whole_home(label + ", unpacked by that run itself");
        expect_plays(label);
        expect_whole_home(label);
        expect_game_kept(label);
    }
};

TEST(InterruptedPlacement, UnpackingThePayloadEndsWholeAfterAKillOrAFailureAtAnyStep) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    EXPECT_GT(fault_run::every_step<UnpackTry>(Mode::Kill), 5u);
    EXPECT_GT(fault_run::every_step<UnpackTry>(Mode::Fail), 5u);
}

// ---- The install page's worker --------------------------------------------------------------------------------------

// The first download on a machine without the app: INSTALL into the default home.
struct FreshInstallTry : Machine {
    fs::path iso = dir / "game.iso";
    FreshInstallTry() { olvane_test::write_file(iso, "iso"); }

    // INSTALL, then Quit once the page is done (Quit is disabled while the worker copies); or the installed copy,
    // when the download hands over to it.
    std::string install(const Vars &faults) {
        const std::string script = "300:uiopt:install.start;1200:uiopt:Quit;2000:uiopt:Quit;3000:uiopt:Quit;"
                                   "5000:uiopt:Quit;9000:quit";
        return fault_run::until_reached(
            [&](int slower) {
                const size_t installed = count_of(log(), "[APP] installed the app in");
                const size_t closed = count_of(log(), "[UI] launcher closed");
                auto result = run(download, {"--dump", iso.u8string()},
                                  with({{"OLVANE_LAUNCHER_SCRIPT", fault_run::stretched(script, slower)},
                                        {"OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE", "0:quit"}},
                                       faults));
                // The installed copy it starts closes a window of its own.
                if (result.code == 0 && count_of(log(), "[APP] installed the app in") > installed)
                    fault_run::wait_log(logs, "[UI] launcher closed", closed + 2, 10000);
                return result.err + log();
            },
            {"[APP] installed the app in", "[APP] installing the app: ", "[APP] handing over to the installed app"});
    }
    std::string seen;
    std::string change(const Vars &faults) { return seen = install(faults); }
    void check(const std::string &label, bool acted) {
        if (!acted)
            expect_whole_home(label + ", installed by that run itself");
        // The player starts the download again: the page (INSTALL once more) or the installed copy.
        install({});
        expect_whole_home(label);
        EXPECT_EQ(olvane_test::read_file(home / app::k_portable_marker), app::k_portable_text) << label;
        EXPECT_EQ(olvane_test::read_file(base / "VantorOlvane" / "location.json"),
                  app::location_line(app::text_of(home)))
            << label;
        // A shortcut that could not be made is only logged: playing does not need it.
        fs::path link = base / "Desktop" / app::os::shortcut_file_name();
        if (seen.find("[FAULT] failing at pass") == std::string::npos ||
            seen.find("desktop shortcut not made") == std::string::npos) {
            EXPECT_TRUE(app::same_folder(app::os::shortcut_target(link), home / app::k_program)) << label;
        }
        // The installed copy ran as the one-folder install it is: its game and data inside the folder.
        std::string all = log();
        size_t line = all.rfind("[APP] Vantor Olvane 1.3.0: install ");
        ASSERT_NE(line, std::string::npos) << label << all;
        const std::string expected = "[APP] Vantor Olvane 1.3.0: install " + app::text_of(home / "game") + " (";
        EXPECT_EQ(all.substr(line, expected.size()), expected) << label;
        EXPECT_EQ(olvane_test::read_file(iso), "iso") << label;
    }
};

TEST(InterruptedPlacement, TheInstallPageEndsWholeAfterAKillAtAnyStep) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    EXPECT_GT(fault_run::every_step<FreshInstallTry>(Mode::Kill), 20u);
}

TEST(InterruptedPlacement, TheInstallPageEndsWholeAfterAFailureAtAnyStep) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    EXPECT_GT(fault_run::every_step<FreshInstallTry>(Mode::Fail), 20u);
}

// ---- Several copies at once -----------------------------------------------------------------------------------------

// Tried: four copies of a newer download opened at once (the update shows no window while it unpacks).
TEST(InterruptedPlacement, SeveralCopiesPlacingIntoOneHomeAtOnceLeaveItWhole) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    for (int round = 0; round < 3; ++round) {
        UpdateTry m;
        app_test::prepare_env(m.base, {{"OLVANE_LAUNCHER_SCRIPT", "0:quit"}});
        fault_run::TempFolder scratch(m.temp());
        std::vector<app::os::Process> copies(4);
        for (auto &copy : copies) {
            std::string error;
            ASSERT_TRUE(app::os::start({m.download.u8string(), "--launcher"}, nullptr, &copy, &error)) << error;
        }
        for (auto &copy : copies)
            app::os::wait(copy);
        // Each copy handed over; the home copies they started come and go.
        fault_run::wait_log(m.logs, "[UI] launcher closed", 1, 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::string log = m.log();
        const std::string label = "round " + std::to_string(round);
        EXPECT_EQ(count_of(log, "could not be started"), 0u) << label << log;
        EXPECT_EQ(count_of(log, "could not update the installed app"), 0u) << label << log;
        EXPECT_EQ(count_of(log, "[APP] handing over to the installed app"), 4u) << label << log;
        m.expect_whole_home(label);
        m.check(label, true);
    }
}

// Two home copies whose payload is missing, started at once: one unpacks, the other waits and finds it unpacked.
TEST(InterruptedPlacement, TwoCopiesThatBothNeedToUnpackUnpackOnce) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    UnpackTry m;
    app_test::prepare_env(m.base, {{"OLVANE_LAUNCHER_SCRIPT", "0:quit"}});
    fault_run::TempFolder scratch(m.temp());
    std::vector<app::os::Process> copies(2);
    for (auto &copy : copies) {
        std::string error;
        ASSERT_TRUE(app::os::start({(m.home / app::k_program).u8string(), "--launcher"}, nullptr, &copy, &error))
            << error;
    }
    for (auto &copy : copies) {
        // The one that comes second to the play lock says so; none fails for want of its setup files.
        int code = app::os::wait(copy);
        EXPECT_TRUE(code == 0 || code == 1) << code;
    }
    std::string log = m.log();
    EXPECT_EQ(count_of(log, "[APP] unpacking the setup files this app carries"), 1u) << log;
    EXPECT_EQ(count_of(log, "could not be unpacked"), 0u) << log;
    m.expect_whole_home("two copies");
    m.check("two copies", true);
}

} // namespace
