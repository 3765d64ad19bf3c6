// The stand-in's plan mode is what every test of a payload program stands on: its steps must do what they say.
#include <gtest/gtest.h>

#include "app_os.h"
#include "json_values.h"
#include "test_support.h"

namespace {

using olvane_test::TempDir;

// Entries in extra come first, followed by those of the listed variables that are set here; an
// unset one is skipped, not passed as empty.
std::vector<std::string> environment_with(const std::vector<std::string> &extra) {
    std::vector<std::string> env = extra;
    for (const char *name : {"PATH", "SystemRoot", "SYSTEMROOT", "WINEPREFIX", "HOME", "TEMP", "TMP"})
        if (const char *value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    return env;
}

// Each call rewrites plan.txt, while the log path stays the same for all calls on one dir. The
// program's own path is argv[0], so {arg:1} in a plan is the first entry of args. The result is
// the child's exit code.
int run(const TempDir &dir, const std::string &plan, const std::vector<std::string> &args) {
    olvane_test::write_file(dir / "plan.txt", plan);
    std::vector<std::string> argv = {olvane_test::standin_path().u8string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto env = environment_with({"OLVANE_STANDIN_PLAN=" + (dir / "plan.txt").u8string(),
                                 "OLVANE_STANDIN_LOG=" + (dir / "calls.log").u8string()});
    app::os::Process process;
    std::string error;
    EXPECT_TRUE(app::os::start(argv, &env, &process, &error)) << error;
    return app::os::wait(process);
}

TEST(StandinPlan, StepsFollowTheArgumentsAndEndWithTheirCode) {
    TempDir dir;
    const std::string out = (dir / "out").generic_u8string();
    // The doubled backslash puts a backslash and an n into the plan, which the step turns into a
    // line feed; a real line feed ends the step. With the first arguments {arg:1} becomes
    // engine.py and {opt:--mode} becomes quick. Nothing here creates the out folder, so the write
    // step has to.
    const std::string plan = "# engine\n"
                             "log called {arg:1}\n"
                             "on --operation repair\n"
                             "write " +
                             out +
                             "/status.txt stage 1\\nstage 2\n"
                             "append " +
                             out +
                             "/status.txt \\ndone {opt:--mode}\n"
                             "exit 3\n"
                             "on *\n"
                             "write " +
                             out + "/other.txt never for repair\n";
    EXPECT_EQ(run(dir, plan, {"engine.py", "--operation", "repair", "--mode", "quick"}), 3);
    EXPECT_EQ(olvane_test::read_file(dir / "out/status.txt"), "stage 1\nstage 2\ndone quick");
    EXPECT_FALSE(std::filesystem::exists(dir / "out/other.txt"));
    // Read before the second run, which logs to the same file. A log step ends its text with a
    // line feed; write and append add none, as status.txt shows.
    EXPECT_EQ(olvane_test::read_file(dir / "calls.log"), "called engine.py\n");

    // The repair section does not match setup, so its exit 3 is skipped and "on *" applies. That
    // section has no exit step, and the run ends with 0.
    EXPECT_EQ(run(dir, plan, {"engine.py", "--operation", "setup"}), 0);
    EXPECT_EQ(olvane_test::read_file(dir / "out/other.txt"), "never for repair");
}

TEST(StandinPlan, WaitsForACancelFileAndReportsWhatItWasGiven) {
    TempDir dir;
    const std::string cancel = (dir / "cancel").generic_u8string();
    olvane_test::write_file(dir / "cancel", "");
    const std::string plan = "wait-file " + cancel +
                             " 5000\n"
                             "report " +
                             (dir / "report.json").generic_u8string() +
                             "\n"
                             "exit-if-file " +
                             cancel +
                             " 5\n"
                             "exit 0\n";
    EXPECT_EQ(run(dir, plan, {"a b", ""}), 5);
    auto report = app::json_values(olvane_test::read_file(dir / "report.json"));
    // The program path counts too: path, "a b" and "" make 3. The space must not split an
    // argument, and the empty one must not be dropped.
    EXPECT_EQ(report["argc"], "3");
    EXPECT_EQ(report["arg1"], "a b");
    EXPECT_EQ(report["arg2"], "");
}

TEST(StandinPlan, LockOrExitSeesAHeldLock) {
    TempDir dir;
    intptr_t held = app::os::lock_file(dir / "play.lock");
    // Without a held lock the exit code 9 below could not be expected, so the test stops here.
    ASSERT_GE(held, 0);
    EXPECT_EQ(run(dir, "lock-or-exit " + (dir / "play.lock").generic_u8string() + " 9\nexit 1\n", {}), 9);
    app::os::unlock_file(held);
    // The same plan now gets the lock and goes on to its next step, exit 1.
    EXPECT_EQ(run(dir, "lock-or-exit " + (dir / "play.lock").generic_u8string() + " 9\nexit 1\n", {}), 1);
}

} // namespace
