// The built program run as the launcher on a payload whose engine is the stand-in: a script drives the pages, the
// stand-in follows the test's plan and logs its calls.
#pragma once

#include <gtest/gtest.h>

#include "app_process.h"
#include "payload_fixture.h"
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine_run {

namespace fs = std::filesystem;

struct LauncherRun {
    fs::path program; // the launcher to run
    fs::path payload;
    fs::path user; // the private per-user base
    fs::path root; // the game install
    fs::path logs;
    fs::path plan;  // what the stand-in engine does
    fs::path calls; // where the stand-in logs what it was asked
};

// Runs the launcher with `script` and waits for it: its exit code, -1 (and a test failure) when it did not start.
inline int run_launcher(const LauncherRun &run, const std::string &script, const app_test::Vars &more = {}) {
    app_test::Vars vars{{"SDL_VIDEO_DRIVER", ""},
                        {"OLVANE_LAUNCHER_SCRIPT", script},
                        {"VANTOR_INSTALL_DIR", run.root.u8string()},
                        {"VANTOR_LOG_DIR", run.logs.u8string()},
                        {"OLVANE_STANDIN_PLAN", run.plan.u8string()},
                        {"OLVANE_STANDIN_LOG", run.calls.u8string()},
                        {"ASAN_OPTIONS", "detect_leaks=0"}};
    vars.insert(vars.end(), more.begin(), more.end());
    app_test::prepare_env(run.user, vars);
    app::os::Process process;
    std::string error;
    if (!app::os::start({run.program.u8string(), "--payload", run.payload.u8string(), "--launcher"}, nullptr, &process,
                        &error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    return app::os::wait(process);
}

// A launcher run's tree: a payload building v1.3.0 whose engine is the stand-in following `plan`, and a playable
// v1.3.0 install in `root`. A case that keeps the payload elsewhere sets `payload` in its constructor.
struct LauncherTest : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path logs = dir / "logs";
    fs::path plan = dir / "plan.txt";
    fs::path calls = dir / "calls.log";

    void SetUp() override {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
        payload_test::make_payload(payload);
        olvane_test::write_file(payload / "manifest.json",
                                "{\"version\": \"1.3.0\", \"source_commit\": \"abcdef0123\"}");
        app_test::write_receipt(root, dir / "game", data, "1.3.0");
    }
    int run(const std::string &script, const fs::path &program = olvane_test::app_path(),
            const app_test::Vars &more = {}) {
        return run_launcher({program, payload, dir / "user", root, logs, plan, calls}, script, more);
    }
};

} // namespace engine_run
