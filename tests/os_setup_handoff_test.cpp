// The fresh copy's check of the setup hand-off's handle texts: texts that name no handle, and the values a real
// hand-off passes (a Windows process handle, a POSIX process id) as given and respelled. What the wait does with
// them over time (processes that end late, or have already ended) is in handoff_test.
#include "app_os.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char k_invalid[] = "The setup launcher handoff is invalid. Close the app and run setup directly.";

// Forward slashes throughout: the plan language reads a backslash before r, n or t as an escape.
std::string plain(const fs::path &path) { return path.generic_u8string(); }

// A real hand-off whose fresh copy checks `app` and `wrapper` in place of the texts it was given ({app} and
// {wrapper} stand for those): the stand-in plays the old play wrapper in the install root, the probe asks for the
// hand-off. The wrapper stays until the outcome is written when the texts are to be refused, so the check meets it
// running; otherwise it ends soon, as a wrapper does once its child is gone. The outcome: the error, "" for valid.
std::string handed_over(const std::string &app, const std::string &wrapper, bool valid) {
    olvane_test::TempDir dir;
    const fs::path root = dir / "root", report = dir / "report.txt", plan = dir / "plan.txt";
    fs::create_directories(root);
    fs::copy_file(olvane_test::standin_path(), root / "VantorLauncher.exe");
    const fs::path probe = olvane_test::bin_dir() / (std::string("handoff_probe") + OLVANE_EXE_SUFFIX);
    olvane_test::write_file(plan, "run " + plain(probe) + " ask " + plain(root) + " " + plain(report) + " 10000\n" +
                                      (valid ? "sleep 300\n" : "wait-file " + plain(report) + " 15000\n"));
    app::os::set_env("OLVANE_STANDIN_PLAN", plain(plan));
    app::os::set_env("HANDOFF_PROBE_TEXTS", app + "|" + wrapper);
    app::os::Process process;
    std::string error;
    const bool started = app::os::start({(root / "VantorLauncher.exe").u8string()}, nullptr, &process, &error);
    if (started)
        app::os::wait(process);
    app::os::unset_env("OLVANE_STANDIN_PLAN");
    app::os::unset_env("HANDOFF_PROBE_TEXTS");
    if (!started)
        return "the wrapper did not start: " + error;
    fs::path ask = report;
    ask += ".ask";
    if (olvane_test::read_file(ask) != "Started")
        return "no hand-off: " + olvane_test::read_file(ask);
    for (int waited = 0; !fs::exists(report) && waited < 15000; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string outcome = olvane_test::read_file(report);
    outcome = outcome.substr(0, outcome.find_first_of("\r\n"));
    return outcome == "ok" ? "" : outcome.rfind("failed: ", 0) == 0 ? outcome.substr(8) : "no outcome: " + outcome;
}

} // namespace

TEST(OsSetupHandoff, HandleTextsNameTheHandedProcessesOrAreRefused) {
    struct Case {
        const char *app;
        const char *wrapper;
        bool valid;
    } cases[] = {
        {"0", "5678", false},
        {"1234", "0", false},
        {"18446744073709551615", "5678", false}, // all ones
        {"18446744073709551616", "5678", false}, // past 64 bits
        {"99999999999999999999999", "5678", false},
        {"12a", "5678", false},
        {"1234", "", false},
        {"", "", false},
        {" 12", "5678", false},
        {"+12", "5678", false},
        {"-12", "5678", false},
        {"0x10", "5678", false},
        {"1234", "1234", false},
        {"01234", "1234", false}, // the same number spelled twice
        // The values a real hand-off passes.
        {"{app}", "{wrapper}", true},
        {"00{app}", "0{wrapper}", true}, // leading zeros: the same numbers
        {"{wrapper}", "{app}", false},   // the wrapper is not this program, nor the app the install's wrapper
        {"{app}", "{app}", false},       // one process named twice
        {"0{app}", "{app}", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.app) + " / " + c.wrapper);
        std::string error = "stale";
        if (std::string(c.app).find('{') != std::string::npos) {
            error = handed_over(c.app, c.wrapper, c.valid);
        } else {
            bool got = app::os::wait_setup_handoff(c.app, c.wrapper, "C:/Games/Vantor", &error, 0);
            EXPECT_EQ(got, c.valid);
        }
        EXPECT_EQ(error, c.valid ? "" : k_invalid);
    }
    std::string error;
    EXPECT_FALSE(app::os::wait_setup_handoff(nullptr, "5678", "", &error));
    EXPECT_EQ(error, k_invalid);
}
