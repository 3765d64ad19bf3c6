// Shared by the runner tests: a scratch install (source tree with the two helper scripts, a data folder) in the
// working folder, the stand-in as the helpers' interpreter, one plan file for the child, and a wait for a job's end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "app_os.h"
#include "env_scope.h"
#include "json_values.h"
#include "mod_jobs.h"
#include "pc_settings_catalog.h"
#include "test_support.h"

namespace runners_test {

namespace fs = std::filesystem;

inline const char *const k_cleared[] = {
    "VANTOR_INSTALL_DIR", "VANTOR_SETUP_PAYLOAD", "VANTOR_DATA",        "OLVANE_TEXTURE_ROOT",  "VANTOR_MOD_PYTHON",
    "VANTOR_SAVE_PYTHON", "OLVANE_STANDIN_PLAN",  "OLVANE_STANDIN_LOG", "OLVANE_TEXTURE_PACKS", "OLVANE_SETTINGS"};

inline std::string utf8(const fs::path &path) { return path.u8string(); }

// PATH holding only `folder`, with the stand-in in it under the system Python's name; the old PATH comes back at the
// end of the case.
struct SystemPython {
    env_test::ScopedEnv path;
    fs::path program;
    explicit SystemPython(const fs::path &folder) {
        fs::create_directories(folder);
        program = folder / app::os::python_program();
        fs::copy_file(olvane_test::standin_path(), program);
        path.set("PATH", utf8(folder));
    }
};

// A path written into a plan: forward slashes, since the plan reads a backslash before n, r or t as an escape.
inline std::string in_plan(const fs::path &path) { return path.generic_u8string(); }

class Runner : public testing::Test {
protected:
    olvane_test::TempDir dir;
    fs::path data = dir / "data";
    fs::path source = dir / "source";
    fs::path plan = dir / "plan.txt";
    fs::path report = dir / "report.json";
    fs::path before;

    void SetUp() override {
        for (const char *name : k_cleared)
            app::os::unset_env(name);
        fs::create_directories(data);
        olvane_test::write_file(source / "setup" / "mods.py", "# mod manager\n");
        olvane_test::write_file(source / "scripts" / "save-import.py", "# save importer\n");
        app::os::set_env("VANTOR_DATA", utf8(data));
        app::os::set_env("VANTOR_MOD_PYTHON", utf8(olvane_test::standin_path()));
        app::os::set_env("VANTOR_SAVE_PYTHON", utf8(olvane_test::standin_path()));
        app::os::set_env("OLVANE_STANDIN_PLAN", utf8(plan));
        before = fs::current_path();
        ASSERT_TRUE(app::os::change_dir(source));
        steps("exit 0\n");
    }

    void TearDown() override {
        pcui::mod_start("no-such-command"); // ends a silent check that still runs
        if (pcui::mod_busy()) {
            pcui::mod_cancel();
            olvane_test::write_file(dir / "go", "");
            finish_mod();
        }
        pcui::mod_poll();
        for (auto until = clock_end(20000); pcui::save_import_busy() && std::chrono::steady_clock::now() < until;)
            pcui::save_import_poll(), pause();
        pc_settings_open("");
        app::os::change_dir(before);
        for (const char *name : k_cleared)
            app::os::unset_env(name);
    }

    static std::chrono::steady_clock::time_point clock_end(int ms) {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

    // The plan the next child runs.
    void steps(const std::string &text) { olvane_test::write_file(plan, text); }

    // Polls like the settings screen until a job ends; false after `ms`.
    static bool finish_mod(int ms = 20000) {
        for (auto until = clock_end(ms); std::chrono::steady_clock::now() < until; pause())
            if (pcui::mod_poll())
                return true;
        return false;
    }

    static bool finish_import(int ms = 20000) {
        for (auto until = clock_end(ms); std::chrono::steady_clock::now() < until; pause()) {
            pcui::save_import_poll();
            if (!pcui::save_import_busy())
                return true;
        }
        return false;
    }

    // Waits until `ok` holds, polling the mod runner meanwhile.
    template <typename F> static bool mod_until(F &&ok, int ms = 20000) {
        for (auto until = clock_end(ms); std::chrono::steady_clock::now() < until; pause()) {
            pcui::mod_poll();
            if (ok())
                return true;
        }
        return false;
    }

    // The arguments the stand-in reported, arg0 first.
    std::vector<std::string> reported_args() const {
        std::map<std::string, std::string> values = app::json_values(olvane_test::read_file(report));
        std::vector<std::string> args;
        int argc = std::atoi(values["argc"].c_str());
        for (int i = 0; i < argc; ++i)
            args.push_back(values["arg" + std::to_string(i)]);
        return args;
    }
};

} // namespace runners_test
