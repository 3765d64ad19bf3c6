// Uninstall in the real program: an installed copy opens the page from Help, the stand-in engine removes the game,
// and Close hands the app's own files to the removal script, which takes them away once the app has ended.
#include <gtest/gtest.h>

#include "app_process.h"
#include "engine_run.h"
#include "text_count.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

using text_test::count_of;

namespace {

bool gone_within(const fs::path &path, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
        std::error_code ec;
        if (!fs::exists(path, ec))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

struct UninstallRun : engine_run::LauncherTest {
    fs::path home = dir / "home";
    fs::path program = home / (std::string("VantorOlvane") + OLVANE_EXE_SUFFIX);

    // An installed copy: the program beside its payload and digest, so that it may remove itself.
    UninstallRun() { payload = home / "payload"; }
    void SetUp() override {
        engine_run::LauncherTest::SetUp();
        if (IsSkipped())
            return;
        fs::copy_file(olvane_test::app_path(), program);
        olvane_test::write_file(home / "payload.sha256", "digest");
        olvane_test::write_file(plan, "on --uninstall\nlog uninstall {opt:--install-dir}\n"
                                      "remove {opt:--install-dir}/installed.json\n");
    }
    int run(const std::string &script) { return engine_run::LauncherTest::run(script, program); }
};

TEST_F(UninstallRun, CloseAfterAFinishedUninstallRemovesTheAppOnceItHasEnded) {
    EXPECT_EQ(
        run("500:uiwait:Help;1500:uiwait:Uninstall;2500:uiwait:uninstall.start;3000:uiwait:uninstall.close;30000:quit"),
        0);
    std::string log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_EQ(count_of(log, "[APP] uninstall: Done"), 1u) << log;
    EXPECT_EQ(count_of(log, "could not remove itself"), 0u) << log;
    EXPECT_EQ(app_test::lf_lines(olvane_test::read_file(calls)), "uninstall " + root.u8string() + "\n");
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(data)); // the box was not ticked
    EXPECT_TRUE(gone_within(program, 20000));
    EXPECT_TRUE(gone_within(payload, 5000));
    EXPECT_TRUE(gone_within(home, 5000));
}

TEST_F(UninstallRun, CloseAfterAStopLeavesTheApp) {
    olvane_test::write_file(plan, "on --uninstall\nexit 4\n");
    EXPECT_EQ(
        run("500:uiwait:Help;1500:uiwait:Uninstall;2500:uiwait:uninstall.start;3000:uiwait:uninstall.close;30000:quit"),
        0);
    std::string log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "[APP] uninstall stopped: Setup's uninstall stopped (exit 4)"), 1u) << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(fs::exists(program));
    EXPECT_TRUE(fs::exists(payload));
    EXPECT_TRUE(fs::exists(root / "installed.json"));
}

} // namespace
