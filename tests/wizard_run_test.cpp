// A scripted run of the real program with nothing installed: the window opens on the setup wizard, the Build Tools
// check fails (no box, nothing extra on the run), the player goes through the three steps and starts setup, and the
// stand-in playing the setup engine records what it was asked.
#include <gtest/gtest.h>

#include "app_os.h"
#include "app_process.h"
#include "env_scope.h"
#include "payload_fixture.h"
#include "test_support.h"

#include <cstdlib>

namespace fs = std::filesystem;

using env_test::ScopedEnv;

namespace {

std::string all_err(const fs::path &logs) { return app_test::session_err(logs); }

} // namespace

TEST(WizardRun, ThreeStepsThenSetupWithoutTheBuildTools) {
    const char *display = std::getenv("DISPLAY");
    if (!app_test::windows_build() && (!display || !*display))
        GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    payload_test::make_payload(payload, payload_test::Engine::folder);
    fs::path copy = dir / "copy";
    olvane_test::write_file(copy / "default.xbe", "xbe");
    fs::path root = dir / "root", data = dir / "data", logs = dir / "logs";
    fs::path calls = dir / "calls.txt";
    // The check answers 2 (a failed payload check); the setup run records its operation and its options.
    olvane_test::write_file(dir / "plan.txt", "on --check-toolchain\nlog tools\nexit 2\n"
                                              "on --operation\nlog {opt:--operation} dump={opt:--dump}\n"
                                              "on --install-prerequisites\nlog prerequisites\n");

    ScopedEnv env;
    env.set("VANTOR_APP_USER_BASE", (dir / "user").u8string());
    env.set("VANTOR_LOG_DIR", logs.u8string());
    env.set("OLVANE_APP_NO_DIALOG", "1");
    env.set("OLVANE_INPUT_HOST", "0");
    env.set("OLVANE_STANDIN_PLAN", (dir / "plan.txt").u8string());
    env.set("OLVANE_STANDIN_LOG", calls.u8string());
    env.set("ASAN_OPTIONS", "detect_leaks=0");
    // Continue twice (copy, then experience), then start once the review has answered.
    env.set("OLVANE_LAUNCHER_SCRIPT", "0:uiwait:setup.dump;500:ui:setup.next;1000:ui:setup.original;"
                                      "1500:ui:setup.next;3500:ui:setup.start;6000:quit");

    app::os::Process process;
    std::string error;
    ASSERT_TRUE(app::os::start({olvane_test::app_path().u8string(), "--payload", payload.u8string(), "--install",
                                root.u8string(), "--data", data.u8string(), "--dump", copy.u8string()},
                               nullptr, &process, &error))
        << error;
    app::os::wait(process);

    std::string err = all_err(logs);
    EXPECT_NE(err.find("[APP] Build tools check: failed; setup will report the payload error"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("script target missing"), std::string::npos) << err;
    std::string asked = app_test::lf_lines(olvane_test::read_file(calls));
    EXPECT_EQ(asked, "tools\ninstall dump=" + copy.u8string() + "\n") << err;
}
