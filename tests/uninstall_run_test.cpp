// Uninstall in the real program: an installed copy opens the page from Help, the stand-in engine removes the game,
// and Close hands the app's own files to the removal script, which takes them away once the app has ended.
#include <gtest/gtest.h>

#include "app_process.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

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
        fs::path runtime = app_test::windows_build() ? payload / "python" / "python.exe"
                                                     : payload / "python" / "bin" / "python3";
        fs::create_directories(runtime.parent_path());
        fs::copy_file(olvane_test::standin_path(), runtime);
        fs::copy_file(olvane_test::app_path(), program);
        olvane_test::write_file(payload / "engine" / "engine.py", "# the stand-in runs the plan\n");
        olvane_test::write_file(payload / "manifest.json", "{\"version\": \"1.3.0\", \"source_commit\": \"abcdef0123\"}");
        olvane_test::write_file(home / "payload.sha256", "digest");
        app_test::write_receipt(root, dir / "game", data, "1.3.0");
        olvane_test::write_file(dir / "plan.txt", "on --uninstall\nlog uninstall {opt:--install-dir}\n"
                                                  "remove {opt:--install-dir}/installed.json\n");
    }
    int run(const std::string &script) {
        app_test::prepare_env(dir / "user", {{"SDL_VIDEO_DRIVER", ""},
                                             {"OLVANE_LAUNCHER_SCRIPT", script},
                                             {"VANTOR_INSTALL_DIR", root.u8string()},
                                             {"VANTOR_LOG_DIR", logs.u8string()},
                                             {"OLVANE_STANDIN_PLAN", (dir / "plan.txt").u8string()},
                                             {"OLVANE_STANDIN_LOG", calls.u8string()},
                                             {"ASAN_OPTIONS", "detect_leaks=0"}});
        app::os::Process process;
        std::string error;
        if (!app::os::start({program.u8string(), "--payload", payload.u8string(), "--launcher"}, nullptr, &process,
                            &error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        return app::os::wait(process);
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
