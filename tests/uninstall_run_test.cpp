// Uninstall in the real program: an installed copy opens the page from Help, the stand-in engine removes the game,
// and Close hands the app's own files to the removal script, which takes them away once the app has ended.
#include <gtest/gtest.h>

#include "app_process.h"
#include "engine_run.h"
#include "payload_fixture.h"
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

struct UninstallRun : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path home = dir / "home";
    fs::path payload = home / "payload";
    fs::path program = home / (std::string("VantorOlvane") + OLVANE_EXE_SUFFIX);
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path logs = dir / "logs";
    fs::path calls = dir / "calls.log";

    void SetUp() override {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
        payload_test::make_payload(payload);
        fs::copy_file(olvane_test::app_path(), program);
        olvane_test::write_file(payload / "manifest.json", "{\"version\": \"1.3.0\", \"source_commit\": \"abcdef0123\"}");
        olvane_test::write_file(home / "payload.sha256", "digest");
        app_test::write_receipt(root, dir / "game", data, "1.3.0");
        olvane_test::write_file(dir / "plan.txt", "on --uninstall\nlog uninstall {opt:--install-dir}\n"
                                                  "remove {opt:--install-dir}/installed.json\n");
    }
    int run(const std::string &script) {
        return engine_run::run_launcher({program, payload, dir / "user", root, logs, dir / "plan.txt", calls}, script);
    }
};

TEST_F(UninstallRun, CloseAfterAFinishedUninstallRemovesTheAppOnceItHasEnded) {
    EXPECT_EQ(run("500:uiwait:Help;1500:ui:Uninstall;2500:ui:uninstall.start;3000:uiwait:uninstall.close;30000:quit"),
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
    olvane_test::write_file(dir / "plan.txt", "on --uninstall\nexit 4\n");
    EXPECT_EQ(run("500:uiwait:Help;1500:ui:Uninstall;2500:ui:uninstall.start;3000:uiwait:uninstall.close;30000:quit"),
              0);
    std::string log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "[APP] uninstall stopped: Setup's uninstall stopped (exit 4)"), 1u) << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(fs::exists(program));
    EXPECT_TRUE(fs::exists(payload));
    EXPECT_TRUE(fs::exists(root / "installed.json"));
}

} // namespace
