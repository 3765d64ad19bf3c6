// The update check and the update screen in the real program: a launcher run with a payload whose engine (the
// stand-in) answers that a newer app exists, driven by a script through the update line and the update pages, and a
// second start that takes the cached answer without asking the engine.
#include <gtest/gtest.h>

#include "app_process.h"
#include "engine_run.h"
#include "text_count.h"

#include "app_os.h"
#include "record_file.h"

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
// engine that stages a new app: the program with the stand-in payload built in, its digest and a payload folder.
struct SwapRun : UpdateRun {
    const std::string exe = OLVANE_EXE_SUFFIX;
    const fs::path home = dir / "home";
    const fs::path program = home / ("VantorOlvane" + exe);
    const fs::path new_program = olvane_test::bin_dir() / ("olvane_payload_app" + exe);

    void SetUp() override {
        UpdateRun::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(home);
        fs::copy_file(olvane_test::app_path(), program);
        fs::rename(payload, home / "payload");
        payload = home / "payload";
        olvane_test::write_file(home / "payload.sha256", "old digest");
        olvane_test::write_file(home / "payload" / "engine" / "engine.py", "old engine");
    }
    // The staging's plan; `mode` is how the staged program's file is made ("copy", or "write" for a text file).
    void plan_staging(const std::string &program_step) {
        std::string zip = olvane_test::read_file(fs::u8path(OLVANE_TEST_PAYLOAD_ZIP));
        std::string digest =
            app::os::sha256_hex(reinterpret_cast<const unsigned char *>(zip.data()), static_cast<uint32_t>(zip.size()));
        const std::string runtime = app_test::windows_build() ? "python/python.exe" : "python/bin/python3";
        olvane_test::write_file(plan, "on --check-app-update\n"
                                      "write {opt:--check-app-update} current=1.3.0\\ntag=v1.4.0\\nversion=1.4.0\\n\n"
                                      "on --stage-app\nlog stage {opt:--stage-app}\n"
                                      "write {opt:--status-file} Checking the release\n"
                                      "mkdir {opt:--stage-dir}/payload/python/bin\n" +
                                          program_step +
                                          "\n"
                                          "copy {arg:0} {opt:--stage-dir}/payload/" +
                                          runtime +
                                          "\n"
                                          "write {opt:--stage-dir}/payload/engine/engine.py new engine\n"
                                          "write {opt:--stage-dir}/payload/manifest.json "
                                          "{\"version\": \"1.3.0\", \"source_commit\": \"abcdef0123\"}\n"
                                          "write {opt:--stage-dir}/payload.sha256 " +
                                          digest + "\n");
    }
    std::string copy_new_program() const {
        return "copy " + new_program.generic_u8string() + " {opt:--stage-dir}/VantorOlvane.exe";
    }
};

TEST_F(SwapRun, AStagedAppIsSwappedInAndStartedWithUpdated) {
    // What an earlier update left: removed at this start.
    olvane_test::write_file(home / "payload.old" / "x", "x");
    olvane_test::write_file(home / ("VantorOlvane" + exe + ".old"), "x");
    plan_staging(copy_new_program());
    EXPECT_EQ(run("500:uiwait:home.update;1500:ui:update.download;12000:quit", program,
                  {{"OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE", "0:quit"}}),
              0);
    std::string log;
    for (int waited = 0; waited < 15000 && count_of(log, "[UI] launcher closed") < 2; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = app_test::session_err(logs);
    }
    // This start clears away what the earlier update left, and the new program what this one left.
    EXPECT_EQ(count_of(log, "[APP] update: removed the previous app"), 2u) << log;
    EXPECT_EQ(count_of(log, "[APP] update: download ended, exit 0 (Checking the release)"), 1u) << log;
    EXPECT_EQ(count_of(log, "[APP] update: v1.4.0 is in place at "), 1u) << log;
    // The new program runs, told that it was just updated, with the old one's arguments.
    EXPECT_EQ(count_of(log, "setup files " + payload.u8string() + " (v1.3.0), just updated\n"), 1u) << log;
    EXPECT_EQ(app_test::lf_lines(olvane_test::read_file(calls)), "stage v1.4.0\n");
    EXPECT_TRUE(olvane_test::read_file(program) == olvane_test::read_file(new_program));
    EXPECT_FALSE(fs::exists(home / ("VantorOlvane" + exe + ".old")));
    EXPECT_FALSE(fs::exists(home / "payload.old"));
    EXPECT_EQ(olvane_test::read_file(home / "payload" / "engine" / "engine.py"), "new engine");
    EXPECT_EQ(app::read_first_line(home / "payload.sha256").size(), 64u);
    EXPECT_FALSE(fs::exists(home / "payload.sha256.new"));
    EXPECT_FALSE(fs::exists(home / ".update"));
    EXPECT_FALSE(fs::exists(home / "place-steps.txt"));
}

// Tried: the engine staged a text file as the program. It never goes in; the page says why.
TEST_F(SwapRun, AStagedTextFileIsNotSwappedIn) {
    plan_staging("write {opt:--stage-dir}/VantorOlvane.exe #!/bin/sh");
    EXPECT_EQ(run("500:uiwait:home.update;1500:ui:update.download;4000:uiwait:update.back;4500:quit", program), 0);
    std::string log = app_test::session_err(logs);
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_EQ(count_of(log, "[APP] update: not swapping it in: the downloaded app does not carry the setup files its "
                            "digest names\n"),
              1u)
        << log;
    EXPECT_TRUE(olvane_test::read_file(program) == olvane_test::read_file(olvane_test::app_path()));
    EXPECT_EQ(olvane_test::read_file(home / "payload" / "engine" / "engine.py"), "old engine");
    EXPECT_FALSE(fs::exists(home / ("VantorOlvane" + exe + ".old")));
}

// A staged program that passes the check but then cannot be started (here: not executable) gives way to the old one,
// which starts again and shows why.
TEST_F(SwapRun, AStagedAppThatCannotStartGivesWayToTheOldOne) {
    if (app_test::windows_build())
        GTEST_SKIP() << "a Windows program that carries its payload starts; the Linux build covers the way back";
    plan_staging(copy_new_program() + "\nchmod {opt:--stage-dir}/VantorOlvane.exe 644");
    EXPECT_EQ(run("500:uiwait:home.update;1500:ui:update.download;12000:quit", program,
                  {{"OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE", "300:uiwait:update.back;800:quit"}}),
              0);
    std::string log;
    for (int waited = 0; waited < 15000 && count_of(log, "[UI] launcher closed") < 2; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = app_test::session_err(logs);
    }
    EXPECT_EQ(count_of(log, "[APP] update: the new app could not be started (Permission denied); the previous one is "
                            "back in "),
              1u)
        << log;
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_TRUE(olvane_test::read_file(program) == olvane_test::read_file(olvane_test::app_path()));
    EXPECT_EQ(olvane_test::read_file(home / "payload" / "engine" / "engine.py"), "old engine");
    EXPECT_FALSE(fs::exists(home / "payload.new"));
    EXPECT_FALSE(fs::exists(home / ("VantorOlvane" + exe + ".new")));
    EXPECT_FALSE(fs::exists(home / "place-steps.txt"));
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
