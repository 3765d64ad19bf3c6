// Child processes and POSIX signals: a child killed by one, the signals a child starts with, and a parent that
// ignores SIGCHLD. The Windows build has no signals to speak of.
#include "app_os.h"
#include "env_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using olvane_test::TempDir;

namespace {

std::string standin() { return olvane_test::standin_path().u8string(); }
fs::path probe_path() { return olvane_test::bin_dir() / "os_process_probe"; }

// Starts a child and waits for it: its code, -100 (and a failure) when it cannot start.
int run(const std::vector<std::string> &argv) {
    app::os::Process process;
    std::string error;
    EXPECT_TRUE(app::os::start(argv, nullptr, &process, &error)) << argv[0] << ": " << error;
    return process.id ? app::os::wait(process) : -100;
}

} // namespace

TEST(OsSignals, AChildKilledBySignalReports128PlusItsNumberAndIsLogged) {
    for (int sig : {15, 9, 11}) {
        TempDir temp;
        olvane_test::write_file(temp / "plan.txt", "signal " + std::to_string(sig) + "\nexit 0\n");
        env_test::ScopedEnv env;
        env.set("OLVANE_STANDIN_PLAN", (temp / "plan.txt").u8string());
        app::os::Process process;
        std::string error;
        ASSERT_TRUE(app::os::start({standin()}, nullptr, &process, &error)) << error;
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::os::wait(process), 128 + sig);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[APP] olvane_standin was ended by signal " +
                                                              std::to_string(sig) + " (exit " +
                                                              std::to_string(128 + sig) + ")\n");
        EXPECT_EQ(app::os::exit_text(process), std::to_string(128 + sig));
    }
    EXPECT_EQ(run({"/bin/sh", "-c", "kill -TERM $$"}), 128 + 15);
}

// Whatever its parent ignores or blocks, a child (the game too) starts with every signal at its default and none
// blocked: an ignored SIGPIPE or a blocked SIGTERM would change how it ends.
TEST(OsSignals, AChildStartsWithDefaultSignalsAndNoneBlocked) {
    TempDir temp;
    const std::string probe = (olvane_test::bin_dir() / "signal_probe").u8string();
    const fs::path started = temp / "started.txt", game = temp / "game.txt";
    // The stand-in starts its child through app::os::start; the process probe runs the game in its place.
    olvane_test::write_file(temp / "plan.txt", "run " + probe + " report " + started.generic_u8string() + "\n");
    env_test::ScopedEnv env;
    env.set("OLVANE_STANDIN_PLAN", (temp / "plan.txt").u8string());
    EXPECT_EQ(run({probe, "disturbed", standin()}), 0);
    EXPECT_EQ(run({probe, "disturbed", probe_path().u8string(), "run-in-place", "", temp.path.u8string(),
                   (temp / "reason.txt").u8string(), probe, "report", game.u8string()}),
              0);
    // What the disturbed parent itself had, to show the test disturbs anything at all.
    const fs::path parent = temp / "parent.txt";
    EXPECT_EQ(run({probe, "disturbed", probe, "report", parent.u8string()}), 0);
    EXPECT_NE(olvane_test::read_file(parent), olvane_test::read_file(started));
    for (const fs::path &report : {started, game})
        EXPECT_EQ(olvane_test::read_file(report), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n") << report;
}

// A parent that ignores SIGCHLD leaves it ignored here, and the system then reaps every child itself.
TEST(OsSignals, AnIgnoredChildSignalIsPutBackSoExitCodesStayReadable) {
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGCHLD, &ignore, &saved);
    env_test::ScopedEnv env;
    env.set("OLVANE_STANDIN_EXIT", "7");
    testing::internal::CaptureStderr();
    const int unread = run({standin()});
    const std::string said = testing::internal::GetCapturedStderr();
    app::os::own_child_ends();
    const int read = run({standin()});
    sigaction(SIGCHLD, &saved, nullptr);
    EXPECT_EQ(unread, 4) << "the system reaped the child itself";
    EXPECT_EQ(said, "[APP] olvane_standin ended, but its exit code could not be read (exit 4)\n");
    EXPECT_EQ(read, 7);
}
