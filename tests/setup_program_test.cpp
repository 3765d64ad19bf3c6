// The real program running a setup request from its command line, as the old play wrapper's hand-off or a restart
// starts it: the progress page, Cancel with its confirmation, and the result page, driven by a launcher script.
#include "app_process.h"
#include "payload_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

TEST(SetupProgram, ResumedSetupIsCancelledFromItsProgressPage) {
    // A real display: the dummy driver's software drawing is far too slow for a scripted run.
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    olvane_test::TempDir tmp;
    const fs::path base = tmp / "base";
    const fs::path payload = tmp / "payload";
    const fs::path root = tmp / "root";
    const fs::path data = tmp / "data";
    const fs::path logs = tmp / "logs";
    const fs::path runtime = payload_test::make_payload(payload);
    fs::create_directories(root);
    // The engine reaches the build and stops at the cancel file; any other engine call just ends.
    olvane_test::write_file(tmp / "plan.txt",
                            "on --bundled-only\n"
                            "append {opt:--log} Preparing verified release source\\nLift cache reused\\n\n"
                            "write {opt:--status-file} Build 3 of 9\n"
                            "wait-file {opt:--cancel-file} 60000\n"
                            "exit-if-file {opt:--cancel-file} 6\n"
                            "exit 4\n");
    app_test::prepare_env(base, {{"OLVANE_STANDIN_PLAN", (tmp / "plan.txt").u8string()},
                                 {"VANTOR_LOG_DIR", logs.u8string()},
                                 {"SDL_VIDEO_DRIVER", ""},
                                 {"OLVANE_LAUNCHER_SCRIPT", "100:uiwait:setup.cancel;200:uiwait:setup.cancel-confirm;"
                                                            "400:uiwait:Quit"}});
    const app_test::Result result = app_test::run_app(
        tmp.path, {"--install", root.u8string(), "--payload", payload.u8string(), "--resume-setup", "install",
                   "SETTING UP YOUR GAME", root.u8string(), data.u8string(), "", "0", "0"});
    app::os::unset_env("OLVANE_STANDIN_PLAN");
    const std::string log = app_test::session_err(logs) + result.err;
    EXPECT_EQ(result.code, 0) << log;
    EXPECT_NE(log.find("[APP] setup: install (" + root.u8string() + "), log "), std::string::npos) << log;
    EXPECT_NE(log.find("[APP] setup: cancel requested"), std::string::npos) << log;
    EXPECT_NE(log.find("[APP] setup install ended: exit 6 (Build 3 of 9)"), std::string::npos) << log;
    // The setup log stays in the log folder; the run's scratch folder is gone.
    size_t setup_logs = 0;
    for (const auto &entry : fs::directory_iterator(logs))
        if (entry.path().filename().u8string().rfind("setup-", 0) == 0)
            ++setup_logs;
    EXPECT_EQ(setup_logs, 1u);
}

} // namespace
