// The built program run as the launcher on a payload whose engine is the stand-in: a script drives the pages, the
// stand-in follows the test's plan and logs its calls.
#pragma once

#include "app_process.h"

#include <filesystem>
#include <string>

namespace engine_run {

namespace fs = std::filesystem;

struct LauncherRun {
    fs::path program; // the launcher to run
    fs::path payload;
    fs::path user;    // the private per-user base
    fs::path root;    // the game install
    fs::path logs;
    fs::path plan;    // what the stand-in engine does
    fs::path calls;   // where the stand-in logs what it was asked
};

// Runs the launcher with `script` and waits for it: its exit code, -1 (and a test failure) when it did not start.
inline int run_launcher(const LauncherRun &run, const std::string &script) {
    app_test::prepare_env(run.user, {{"SDL_VIDEO_DRIVER", ""},
                                     {"OLVANE_LAUNCHER_SCRIPT", script},
                                     {"VANTOR_INSTALL_DIR", run.root.u8string()},
                                     {"VANTOR_LOG_DIR", run.logs.u8string()},
                                     {"OLVANE_STANDIN_PLAN", run.plan.u8string()},
                                     {"OLVANE_STANDIN_LOG", run.calls.u8string()},
                                     {"ASAN_OPTIONS", "detect_leaks=0"}});
    app::os::Process process;
    std::string error;
    if (!app::os::start({run.program.u8string(), "--payload", run.payload.u8string(), "--launcher"}, nullptr, &process,
                        &error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    return app::os::wait(process);
}

} // namespace engine_run
