// The update check and the update screen in the real program: a launcher run with a payload whose engine (the
// stand-in) answers that a newer app exists, driven by a script through the update line and the update pages, and a
// second start that takes the cached answer without asking the engine.
#include <gtest/gtest.h>

#include "app_process.h"
#include "engine_run.h"
#include "text_count.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

using text_test::count_of;

namespace {

struct UpdateRun : engine_run::LauncherTest {
    void SetUp() override {
        engine_run::LauncherTest::SetUp();
        if (IsSkipped())
            return;
        olvane_test::write_file(plan, "on --check-app-update\nlog check\n"
                                      "write {opt:--check-app-update} current=1.3.0\\ntag=v1.4.0\\nversion=1.4.0\\n"
                                      "url=https://example.test/v1.4.0\\n\n"
                                      "on --stage-app\nlog stage\n");
    }
};

TEST_F(UpdateRun, TheUpdateLineLeadsToTheUpdatePagesAndBack) {
    // This program is no installed app: "UPDATE APP AND GAME" explains that it cannot replace itself.
    EXPECT_EQ(run("500:uiwait:home.update;1500:ui:update.download;2500:ui:update.back;3500:ui:updates.check;"
                  "5500:quit"),
              0);
    std::string log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_EQ(count_of(log, "[APP] update: v1.4.0 is available (https://example.test/v1.4.0)"), 2u) << log;
    EXPECT_EQ(app_test::lf_lines(olvane_test::read_file(calls)), "check\ncheck\n");
    std::string cache = olvane_test::read_file(dir / "user" / "VantorOlvane" / "cache" / "app-update.txt");
    EXPECT_NE(cache.find("version=1.4.0"), std::string::npos) << cache;
    EXPECT_NE(cache.find("checked="), std::string::npos) << cache;

    // A second start within twelve hours shows the cached answer; the engine is not asked again.
    EXPECT_EQ(run("300:uiwait:home.update;1500:quit"), 0);
    log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_EQ(app_test::lf_lines(olvane_test::read_file(calls)), "check\ncheck\n");
}

// A copy of the program installed in a home folder of its own, so that it can replace itself; the stand-in plays the
// engine that stages a new app, and the new "app" it stages is the stand-in too, which records how it was started.
TEST_F(UpdateRun, AStagedAppIsSwappedInAndStartedWithUpdated) {
    const fs::path home = dir / "home";
    const std::string exe = OLVANE_EXE_SUFFIX;
    const fs::path program = home / ("VantorOlvane" + exe);
    fs::create_directories(home);
    fs::copy_file(olvane_test::app_path(), program);
    fs::rename(payload, home / "payload");
    payload = home / "payload";
    olvane_test::write_file(home / "payload.sha256", "old digest");
    // What an earlier update left: removed at this start.
    olvane_test::write_file(home / "payload.old" / "x", "x");
    olvane_test::write_file(home / ("VantorOlvane" + exe + ".old"), "x");
    const std::string runtime = app_test::windows_build() ? "python/python.exe" : "python/bin/python3";
    olvane_test::write_file(plan,
                            "on --check-app-update\n"
                            "write {opt:--check-app-update} current=1.3.0\\ntag=v1.4.0\\nversion=1.4.0\\n\n"
                            "on --stage-app\nlog stage {opt:--stage-app}\n"
                            "write {opt:--status-file} Checking the release\n"
                            "mkdir {opt:--stage-dir}/payload/python/bin\n"
                            "copy {arg:0} {opt:--stage-dir}/VantorOlvane.exe\n"
                            "copy {arg:0} {opt:--stage-dir}/payload/" + runtime + "\n"
                            "write {opt:--stage-dir}/payload/engine/engine.py new engine\n"
                            "write {opt:--stage-dir}/payload.sha256 new digest\n"
                            "on --updated\nlog relaunched {arg:1} {arg:2} {arg:3} {arg:4}\n");
    EXPECT_EQ(run("500:uiwait:home.update;1500:ui:update.download;12000:quit", program), 0);
    for (int waited = 0; waited < 10000 && olvane_test::read_file(calls).find("relaunched") == std::string::npos;
         waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    std::string log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "[APP] update: removed the previous app"), 1u) << log;
    EXPECT_EQ(count_of(log, "[APP] update: download ended, exit 0 (Checking the release)"), 1u) << log;
    EXPECT_EQ(count_of(log, "[APP] update: v1.4.0 is in place at "), 1u) << log;
    EXPECT_EQ(app_test::lf_lines(olvane_test::read_file(calls)),
              "stage v1.4.0\nrelaunched --payload " + payload.u8string() + " --launcher --updated\n");
    EXPECT_EQ(olvane_test::read_file(program), olvane_test::read_file(olvane_test::standin_path()));
    EXPECT_EQ(olvane_test::read_file(home / ("VantorOlvane" + exe + ".old")),
              olvane_test::read_file(olvane_test::app_path()));
    EXPECT_EQ(olvane_test::read_file(home / "payload" / "engine" / "engine.py"), "new engine");
    EXPECT_TRUE(fs::exists(home / "payload.old" / "engine" / "engine.py"));
    EXPECT_EQ(olvane_test::read_file(home / "payload.sha256"), "new digest");
    EXPECT_FALSE(fs::exists(home / "payload.sha256.new"));
    EXPECT_FALSE(fs::exists(home / ".update"));
}

// The answer's tag becomes a value on the engine's command line: one that would read as an option of its own never
// reaches it, and the update stops with a sentence instead.
TEST_F(UpdateRun, ATagThatCouldReadAsAnOptionNeverReachesTheEngine) {
    const fs::path home = dir / "home";
    const fs::path program = home / ("VantorOlvane" + std::string(OLVANE_EXE_SUFFIX));
    fs::create_directories(home);
    fs::copy_file(olvane_test::app_path(), program);
    fs::rename(payload, home / "payload");
    payload = home / "payload";
    olvane_test::write_file(plan, "on --check-app-update\nlog check\n"
                                  "write {opt:--check-app-update} current=1.3.0\\ntag=--stage-dir=/elsewhere\\n"
                                  "version=1.4.0\\n\n"
                                  "on --stage-app\nlog stage {opt:--stage-app}\n");
    EXPECT_EQ(run("500:uiwait:home.update;1500:ui:update.download;2500:ui:update.back;3500:quit", program), 0);
    std::string log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_EQ(count_of(log, "[APP] update: downloading"), 0u) << log;
    EXPECT_EQ(app_test::lf_lines(olvane_test::read_file(calls)), "check\n") << "no staging was started";
}

} // namespace
