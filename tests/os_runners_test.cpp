// The helper programs' platform calls: finding a program along PATH only, and ending a child.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app_os.h"
#include "env_scope.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Windows paths hold a colon after the drive letter, so the list there is split at semicolons.
std::string path_separator() { return std::string(OLVANE_EXE_SUFFIX) == ".exe" ? ";" : ":"; }

TEST(OsRunners, FindOnPathSearchesOnlyAbsolutePathFolders) {
    env_test::ScopedEnv path;
    olvane_test::TempDir dir;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "decoy" / "tool-x.exe"); // a folder is no program
    fs::copy_file(olvane_test::standin_path(), dir / "bin" / "tool-x.exe");
    // This copy lies in the folder that becomes the working folder, so a search through "." or an
    // empty entry would find it and give the wrong path.
    fs::copy_file(olvane_test::standin_path(), dir / "tool-x.exe");

    std::string sep = path_separator();
    // The working folder belongs to the whole process, so it is remembered here and put back at
    // the end for later tests.
    fs::path before = fs::current_path();
    ASSERT_TRUE(app::os::change_dir(dir.path));
    // The one valid hit comes last, behind a relative entry, an empty one, a folder named like the
    // tool and a folder without it.
    path.set("PATH", "." + sep + sep + (dir / "decoy").u8string() + sep + (dir / "empty").u8string() + sep +
                         (dir / "bin").u8string());
    EXPECT_EQ(app::os::find_on_path("tool-x.exe"), dir / "bin" / "tool-x.exe");
    EXPECT_EQ(app::os::find_on_path("missing.exe"), fs::path());
    EXPECT_EQ(app::os::find_on_path(""), fs::path());
    EXPECT_EQ(app::os::find_on_path("bin/tool-x.exe"), fs::path()) << "a name, not a path";
    path.set("PATH", "." + sep + "bin");
    EXPECT_EQ(app::os::find_on_path("tool-x.exe"), fs::path()) << "never the working folder";
    app::os::change_dir(before);
}

TEST(OsRunners, EndProcessStopsAChildAtOnce) {
    app::os::set_env("OLVANE_STANDIN_SLEEP_MS", "20000");
    app::os::Process process;
    std::string error;
    ASSERT_TRUE(app::os::start({olvane_test::standin_path().u8string()}, nullptr, &process, &error)) << error;
    // The child already has its copy of the variable; removing it keeps later children from
    // sleeping.
    app::os::unset_env("OLVANE_STANDIN_SLEEP_MS");
    EXPECT_EQ(app::os::finished(process), -1);
    auto started = std::chrono::steady_clock::now();
    app::os::end_process(process, 1, 5000);
    EXPECT_EQ(process.id, 0);
    // The child would sleep for 20 seconds, so returning within four shows it was stopped and not
    // waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    app::os::end_process(process, 1, 5000); // none: nothing happens
}

} // namespace
