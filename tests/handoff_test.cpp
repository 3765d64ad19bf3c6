// The setup hand-off from the old play wrapper: the stand-in plays the wrapper (it starts the app and waits for
// it), a probe plays the app that asks for the hand-off and the fresh copy that waits for both to end.
#include "app_os.h"
#include "app_process.h"
#include "paths.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using olvane_test::TempDir;

namespace {

const char k_invalid[] = "The setup launcher handoff is invalid. Close the app and run setup directly.";

fs::path probe() { return olvane_test::bin_dir() / (std::string("handoff_probe") + OLVANE_EXE_SUFFIX); }

// Forward slashes throughout: the plan language reads a backslash before r, n or t as an escape.
std::string plain(const fs::path &path) { return path.generic_u8string(); }

struct Wrapper {
    TempDir dir;
    fs::path root = dir / "root";
    fs::path report = dir / "report.txt";

    // The wrapper lives in `folder`, starts the probe asking for the hand-off of `root`, then stays `stay_ms`.
    // `delay_ms` passes in the fresh copy before it checks the handles.
    app_test::Result run(const fs::path &folder, unsigned wait_budget_ms, unsigned stay_ms, unsigned delay_ms = 0) {
        fs::create_directories(folder);
        fs::copy_file(olvane_test::standin_path(), folder / "VantorLauncher.exe", fs::copy_options::overwrite_existing);
        olvane_test::write_file(dir / "plan.txt", "run " + plain(probe()) + " ask " + plain(root) + " " +
                                                      plain(report) + " " + std::to_string(wait_budget_ms) +
                                                      (delay_ms ? " " + std::to_string(delay_ms) : std::string()) +
                                                      "\nsleep " + std::to_string(stay_ms) + "\n");
        app_test::prepare_env(dir / "base", {{"OLVANE_STANDIN_PLAN", (dir / "plan.txt").u8string()}});
        return app_test::run_program(dir.path, folder / "VantorLauncher.exe", {});
    }
    std::string ask() const {
        fs::path answer = report;
        answer += ".ask";
        return olvane_test::read_file(answer);
    }
    std::string outcome() const { return app_test::lf_lines(olvane_test::read_file(report)); }
};

} // namespace

TEST(Handoff, TheFreshCopyWaitsForTheAppAndTheWrapper) {
    Wrapper w;
    auto result = w.run(w.root, 10000, 400);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(w.ask(), "Started");
    ASSERT_TRUE(app_test::wait_for(w.report, 15000));
    std::string outcome = w.outcome();
    EXPECT_EQ(outcome.substr(0, 3), "ok\n") << outcome;
}

TEST(Handoff, BothAlreadyEndedIsValidAndNeedsNoWait) {
    Wrapper w;
    auto result = w.run(w.root, 10000, 0, 1500);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(w.ask(), "Started");
    ASSERT_TRUE(app_test::wait_for(w.report, 15000));
    std::string outcome = w.outcome();
    ASSERT_EQ(outcome.substr(0, 3), "ok\n") << outcome;
    EXPECT_LT(std::atol(outcome.substr(3).c_str()), 1000) << outcome; // no wait once both are gone
}

TEST(Handoff, AWrapperThatStaysStopsTheFreshCopy) {
    Wrapper w;
    auto result = w.run(w.root, 500, 2500);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(w.ask(), "Started");
    ASSERT_TRUE(app_test::wait_for(w.report, 15000));
    EXPECT_EQ(w.outcome().substr(0, w.outcome().find('\n')),
              "failed: The old launcher did not close. Close Vantor and run setup directly; your installation is "
              "unchanged.");
    long waited = std::atol(w.outcome().substr(w.outcome().find('\n') + 1).c_str());
    EXPECT_GE(waited, 450);
    EXPECT_LT(waited, 2400);
}

TEST(Handoff, NoWrapperOfThisInstallMeansNoHandoff) {
    // A wrapper from another folder than the install root.
    Wrapper elsewhere;
    elsewhere.run(elsewhere.dir / "other", 1000, 0);
    EXPECT_EQ(elsewhere.ask(), "Unneeded");
    EXPECT_FALSE(fs::exists(elsewhere.report));

    // Started by something else altogether (here the shell of the test).
    Wrapper none;
    app_test::prepare_env(none.dir / "base", {});
    auto result =
        app_test::run_program(none.dir.path, probe(), {"ask", none.root.u8string(), none.report.u8string(), "0"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(none.ask(), "Unneeded");
}

TEST(Handoff, HandleTextsThatNameNoProcessesAreRefused) {
    std::string max = "18446744073709551615";
    struct Case {
        const char *app, *wrapper;
    } cases[] = {
        {"0", "5678"}, {"1234", "0"},    {max.c_str(), "5678"}, {"12a", "5678"},      {"", "5678"},
        {"1234", ""},  {"1234", "1234"}, {"01234", "1234"},     {"999999", "999998"},
    };
    for (const Case &c : cases) {
        // Elsewhere the texts are process ids, and ids of processes that are gone cannot be told from ones that ended.
        if (!app_test::windows_build() && std::string(c.app) == "999999")
            continue;
        std::string error = "stale";
        EXPECT_FALSE(app::os::wait_setup_handoff(c.app, c.wrapper, "C:/Games/Vantor", &error, 0))
            << c.app << " / " << c.wrapper;
        EXPECT_EQ(error, k_invalid) << c.app << " / " << c.wrapper;
    }
    // The app itself, started with a hand-off that names nothing, stops before it touches anything.
    TempDir dir;
    app_test::prepare_env(dir / "base", {});
    auto result = app_test::run_app(dir.path, {"--setup-handoff", "12a", "5678", app::text_of(dir / "root")});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find(k_invalid), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir / "root" / "play.lock"));
}
