// The installed app's own changes of several steps interrupted at each step: the update's swap, the uninstall with
// its backup, and a settings save. Each next start finds a program with its own payload and digest, the game playable
// where it was not removed, and the player's saves in their folder or in the backup.
#include "fault_run.h"

#include "app.h"
#include "ini_text.h"
#include "payload_fixture.h"
#include "record_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using app_test::Vars;
using fault_run::built_in_digest;
using fault_run::exists_at;
using fault_run::Mode;
using fault_run::with;
using ini_test::ini_value;
using text_test::count_of;

namespace {

const std::string k_exe = OLVANE_EXE_SUFFIX;

// An installed app in a home of its own (the program built with fault points, its payload, whose runtime is the
// stand-in, and that payload's digest) and a playable game whose data holds saves and settings.
struct InstalledApp {
    olvane_test::TempDir dir;
    fs::path user = dir / "user";
    fs::path home = user / "Programs" / "VantorOlvane"; // the default home: the program is the home copy
    fs::path program = home / ("VantorOlvane" + k_exe);
    fs::path download = dir / "download" / ("VantorOlvane" + k_exe); // the app as downloaded, of the same build
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path logs = dir / "logs";
    fs::path plan = dir / "plan.txt";
    fs::path calls = dir / "calls.log";
    fs::path report = dir / "report.json";

    InstalledApp() {
        fs::create_directories(home);
        fs::create_directories(download.parent_path());
        fs::copy_file(fault_run::fault_app(), program);
        fs::copy_file(fault_run::fault_app(), download);
        payload_test::make_payload(home / "payload");
        olvane_test::write_file(home / "payload" / "manifest.json",
                                "{\"version\": \"1.3.0\", \"source_commit\": \"abcdef0123\"}");
        olvane_test::write_file(home / "payload.sha256", built_in_digest() + "\n");
        app_test::write_receipt(root, dir / "game", data, "1.3.0");
        olvane_test::write_file(data / "save" / "slot1", "progress");
        olvane_test::write_file(data / "settings.ini", "[display]\nfullscreen=true\n");
    }
    std::string log() const { return app_test::session_err(logs); }
    // The stand-in plays the engine by `steps` and the game by writing its report.
    void write_plan(const std::string &steps) const {
        olvane_test::write_file(plan, steps + "on --no-launcher\nreport " + report.generic_u8string() + "\n");
    }

    app_test::Result run(const std::vector<std::string> &args, const Vars &vars) { return run(program, args, vars); }
    app_test::Result run(const fs::path &which, const std::vector<std::string> &args, const Vars &vars) {
        app_test::prepare_env(user, with({{"VANTOR_INSTALL_DIR", root.u8string()},
                                          {"VANTOR_LOG_DIR", logs.u8string()},
                                          {"OLVANE_STANDIN_PLAN", plan.u8string()},
                                          {"OLVANE_STANDIN_LOG", calls.u8string()},
                                          {"OLVANE_STANDIN_REPORT", report.u8string()}},
                                         vars));
        fault_run::TempFolder scratch(dir / "tmp");
        return app_test::run_program(dir.path, which, args);
    }
    // The app starts again and plays the game, and its home is whole: a program with the payload of its own build.
    // Where a change left no program in the home, the player starts the download again, which hands over to it.
    void expect_plays(const std::string &label) {
        fs::remove(report);
        app_test::Result result = run(exists_at(program) ? program : download, {"--play"}, {});
        EXPECT_EQ(result.code, 0) << label << result.err << log();
        EXPECT_TRUE(app_test::wait_for(report, 10000)) << label << " the game did not start\n" << log();
        EXPECT_TRUE(fs::is_regular_file(program)) << label;
        EXPECT_TRUE(fs::is_regular_file(home / "payload" / "manifest.json")) << label;
        EXPECT_EQ(app::read_first_line(home / "payload.sha256"), built_in_digest()) << label;
        for (const char *left : {"place-steps.txt", "payload.sha256.new", "payload.new"})
            EXPECT_FALSE(exists_at(home / left)) << label << ": " << left;
        EXPECT_EQ(olvane_test::read_file(data / "save" / "slot1"), "progress") << label;
    }
};

// ---- The update's swap --------------------------------------------------------------------------------------------

// The update screen stages a new app (the program with the stand-in payload, no fault points, and a payload whose
// engine file says "new") and swaps it in.
struct SwapTry : InstalledApp {
    const fs::path new_program = olvane_test::bin_dir() / ("olvane_payload_app" + k_exe);
    SwapTry() {
        olvane_test::write_file(home / "payload" / "engine" / "engine.py", "old engine");
        const std::string runtime = app_test::windows_build() ? "python/python.exe" : "python/bin/python3";
        write_plan("on --check-app-update\n"
                   "write {opt:--check-app-update} current=1.3.0\\ntag=v1.4.0\\nversion=1.4.0\\n\n"
                   "on --stage-app\n"
                   "mkdir {opt:--stage-dir}/payload/python/bin\n"
                   "copy " +
                   new_program.generic_u8string() +
                   " {opt:--stage-dir}/VantorOlvane.exe\n"
                   "copy {arg:0} {opt:--stage-dir}/payload/" +
                   runtime +
                   "\n"
                   "write {opt:--stage-dir}/payload/engine/engine.py new engine\n"
                   "write {opt:--stage-dir}/payload/manifest.json "
                   "{\"version\": \"1.3.0\", \"source_commit\": \"abcdef0123\"}\n"
                   "write {opt:--stage-dir}/payload.sha256 " +
                   built_in_digest() + "\\n\n");
    }
    // Only the home's changes count: those of the start before the update are few, the swap's are all there.
    fs::path under() const { return home; }
    std::string change(const Vars &faults) {
        return fault_run::until_reached(
            [&](int slower) {
                const size_t closed = count_of(log(), "[UI] launcher closed");
                auto result =
                    run({"--launcher"}, with({{"OLVANE_LAUNCHER_SCRIPT",
                                               fault_run::stretched("300:uiwait:home.update;600:uiwait:update.download;"
                                                                    "2500:uiopt:update.back;3000:quit",
                                                                    slower)},
                                              {"OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE", "0:quit"}},
                                             faults));
                // After the swap the new program runs in this one's place.
                if (result.code == 0 && count_of(log(), "[APP] starting the updated app") > 0)
                    fault_run::wait_log(logs, "[UI] launcher closed", closed + 2, 10000);
                return result.err + log();
            },
            {"[APP] update: downloading"});
    }
    void check(const std::string &label, bool acted) {
        if (!acted) {
            EXPECT_TRUE(olvane_test::read_file(program) == olvane_test::read_file(new_program))
                << label << ": that run did not swap the new app in\n"
                << log();
        }
        expect_plays(label);
        // Either app, each with its own payload: never the new program with the old payload or the other way round.
        const bool is_new = olvane_test::read_file(program) == olvane_test::read_file(new_program);
        const bool is_old = olvane_test::read_file(program) == olvane_test::read_file(fault_run::fault_app());
        EXPECT_TRUE(is_new || is_old) << label;
        EXPECT_EQ(olvane_test::read_file(home / "payload" / "engine" / "engine.py"),
                  is_new ? "new engine" : "old engine")
            << label;
    }
};

TEST(InterruptedApp, TheUpdatesSwapEndsWholeAfterAKillAtAnyStep) {
    EXPECT_GT(fault_run::every_step<SwapTry>(Mode::Kill), 8u);
}

TEST(InterruptedApp, TheUpdatesSwapEndsWholeAfterAFailureAtAnyStep) {
    EXPECT_GT(fault_run::every_step<SwapTry>(Mode::Fail), 8u);
}

// ---- Uninstall with the backup ------------------------------------------------------------------------------------

// Uninstall from Help with "Also delete the data folder"; the stand-in engine copies the saves and settings into the
// backup, verifies them (backup.json) and removes the game.
struct UninstallTry : InstalledApp {
    fs::path backup;
    UninstallTry() {
        olvane_test::write_file(data / "extraction-state.json", "{}");
        write_plan("on --uninstall\nlog backup {opt:--backup-dir}\n"
                   "mkdir {opt:--backup-dir}/save\n"
                   "copy " +
                   (data / "save" / "slot1").generic_u8string() +
                   " {opt:--backup-dir}/save/slot1\n"
                   "copy " +
                   (data / "settings.ini").generic_u8string() +
                   " {opt:--backup-dir}/settings.ini\n"
                   "write {opt:--backup-dir}/backup.json {}\n"
                   "remove {opt:--install-dir}/installed.json\n");
    }
    ~UninstallTry() {
        std::error_code ec;
        if (!backup.empty())
            fs::remove_all(backup, ec); // a Documents folder outside this try's tree
    }
    fs::path under() const { return dir.path; }
    std::string change(const Vars &faults) {
        // Documents, where the backup goes, is looked up below HOME on Linux: a folder of this try's own.
        env_test::ScopedEnv home_folder({{"HOME", dir.path.u8string()}});
        std::string seen = fault_run::until_reached(
            [&](int slower) {
                auto result = run({"--launcher"},
                                  with({{"OLVANE_LAUNCHER_SCRIPT",
                                         fault_run::stretched("300:uiwait:Help;700:uiwait:Uninstall;"
                                                              "1100:uiwait:uninstall.data;1500:uiwait:uninstall.start;"
                                                              "1900:uiwait:uninstall.close;12000:quit",
                                                              slower)}},
                                       faults));
                return result.err + log();
            },
            {"[APP] uninstall: Backing up your saves"});
        std::string called = app_test::lf_lines(olvane_test::read_file(calls));
        size_t at = called.find("backup ");
        if (at != std::string::npos)
            backup = fs::u8path(called.substr(at + 7, called.find('\n', at) - at - 7));
        return last_seen = seen;
    }
    std::string last_seen;
    // The saves are in the data folder or in a verified backup; the app, where it is still there, starts.
    void check(const std::string &label, bool acted) {
        if (!acted) {
            EXPECT_EQ(count_of(log(), "[APP] uninstall: Done"), 1u) << label << log();
            EXPECT_FALSE(exists_at(data)) << label;
            EXPECT_TRUE(fault_run::wait_log(logs, "[UI] launcher closed", 1, 100)) << label;
        }
        const bool in_data = olvane_test::read_file(data / "save" / "slot1") == "progress";
        const bool backed_up = !backup.empty() && fs::exists(backup / "backup.json") &&
                               olvane_test::read_file(backup / "save" / "slot1") == "progress" &&
                               fs::exists(backup / "settings.ini");
        EXPECT_TRUE(in_data || backed_up) << label << " the saves are lost";
        EXPECT_TRUE(fs::exists(data / "settings.ini") || backed_up) << label << " the settings are lost";
        // Once Close handed the app to the removal script (its script is in this try's temporary folder, and the run
        // did not end while writing it), the app goes a moment after it has ended.
        const size_t fault = last_seen.find("[FAULT] ending the process");
        const bool script_cut =
            fault != std::string::npos &&
            last_seen.substr(fault, last_seen.find('\n', fault) - fault).find("VantorOlvane-uninstall-") !=
                std::string::npos;
        bool removing = false;
        std::error_code ec;
        for (fs::directory_iterator it(dir / "tmp", ec), end; !script_cut && !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().u8string();
            removing = removing || (name.rfind("VantorOlvane-uninstall-", 0) == 0 && it->path().extension() != ".tmp");
        }
        for (int waited = 0; removing && exists_at(program) && waited < 20000; waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (removing) {
            EXPECT_FALSE(exists_at(program)) << label << " the removal did not remove the app";
        }
        if (!removing && fs::exists(program)) {
            app_test::Result again = run({"--launcher"}, {{"OLVANE_LAUNCHER_SCRIPT", "0:quit"}});
            EXPECT_EQ(again.code, 0) << label << again.err << log();
            if (fs::exists(root / "installed.json")) {
                fs::remove(report);
                EXPECT_EQ(run({"--play"}, {}).code, 0) << label;
                EXPECT_TRUE(fs::exists(report)) << label << " the game did not start";
            }
        }
    }
};

TEST(InterruptedApp, UninstallKeepsTheSavesAfterAKillAtAnyStep) {
    EXPECT_GT(fault_run::every_step<UninstallTry>(Mode::Kill), 5u);
}

TEST(InterruptedApp, UninstallKeepsTheSavesAfterAFailureAtAnyStep) {
    EXPECT_GT(fault_run::every_step<UninstallTry>(Mode::Fail), 5u);
}

// ---- A settings save -----------------------------------------------------------------------------------------------

// Full screen turned on in the launcher: the settings file is saved at once.
struct SettingsTry : InstalledApp {
    SettingsTry() {
        write_plan("");
        olvane_test::write_file(data / "settings.ini", "[display]\nfullscreen=false\n");
        // A first start writes the complete file; the save the table interrupts is the one the choice makes.
        run({"--launcher"}, {{"OLVANE_LAUNCHER_SCRIPT", "0:quit"}});
    }
    fs::path under() const { return data; }
    std::string change(const Vars &faults) {
        return fault_run::until_reached(
            [&](int slower) {
                auto result = run(
                    {"--launcher"},
                    with({{"OLVANE_LAUNCHER_SCRIPT", fault_run::stretched("100:uiwait:display.fullscreen;"
                                                                          "700:uiwait:display.fullscreen.on;1500:quit",
                                                                          slower)}},
                         faults));
                saved = ini_value(olvane_test::read_file(data / "settings.ini"), "display", "fullscreen") == "true";
                return result.err + log() + (saved ? "[TEST] saved\n" : "");
            },
            {"[TEST] saved"});
    }
    bool saved = false;
    void check(const std::string &label, bool acted) {
        const std::string value = ini_value(olvane_test::read_file(data / "settings.ini"), "display", "fullscreen");
        EXPECT_TRUE(value == "true" || value == "false") << label << " the settings file is not whole";
        if (!acted) {
            EXPECT_EQ(value, "true") << label;
        }
        expect_plays(label);
        EXPECT_EQ(ini_value(olvane_test::read_file(data / "settings.ini"), "display", "fullscreen"), value) << label;
    }
};

TEST(InterruptedApp, ASettingsSaveLeavesTheOldOrTheNewFileAfterAKillOrAFailureAtAnyStep) {
    EXPECT_GE(fault_run::every_step<SettingsTry>(Mode::Kill), 4u);
    EXPECT_GE(fault_run::every_step<SettingsTry>(Mode::Fail), 4u);
}

} // namespace
