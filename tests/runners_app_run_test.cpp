// The real program with the stand-in as the mod manager: the launcher recovers an interrupted mod transaction once,
// holds Play back until it is recovered, and runs the silent update check only after that and only when the
// setting asks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app_os.h"
#include "env_scope.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

std::string json_string(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

class AppRunners : public testing::Test {
protected:
    olvane_test::TempDir dir;
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path source = dir / "game";
    fs::path journal = data / "mod-manager" / "journal.json";
    fs::path calls = dir / "calls.txt";
    env_test::ScopedEnv env;

    void SetUp() override {
        const char *display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as missing. A skip in SetUp keeps the case body from running.
        if (!display || !*display)
            GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
        for (const fs::path &p : {root, data, source, dir / "logs", dir / "user"})
            fs::create_directories(p);
        write_file(source / "setup" / "mods.py", "# mod manager\n");
        write_file(root / "installed.json",
                   "{\"data\": " + json_string(data.u8string()) + ", \"source\": " + json_string(source.u8string()) +
                       ", \"executable\": " + json_string(olvane_test::standin_path().u8string()) +
                       ", \"version\": \"2.4.0\"}");
    }
    void set(const char *name, const std::string &value) { env.set(name, value); }

    // Every child runs the plan (the game too, since it inherits the plan): each records its first argument and
    // command; a "recover" that `mends` removes the journal.
    int run(const std::string &script, bool mends) {
        // Argument 2 is left out of the log. A helper call gives "-B recover", while the game gets
        // one argument and logs "--no-launcher " with a trailing space.
        std::string plan = "log {arg:1} {arg:3}\n";
        if (mends)
            plan += "on recover\nremove " + journal.generic_u8string() + "\n";
        else
            plan += "on recover\nexit 1\n";
        write_file(dir / "plan.txt", plan);
        set("VANTOR_INSTALL_DIR", root.u8string());
        set("VANTOR_APP_USER_BASE", (dir / "user").u8string());
        set("VANTOR_LOG_DIR", (dir / "logs").u8string());
        set("OLVANE_APP_NO_DIALOG", "1");
        set("OLVANE_INPUT_HOST", "0");
        set("OLVANE_LAUNCHER_SCRIPT", script);
        set("VANTOR_MOD_PYTHON", olvane_test::standin_path().u8string());
        set("OLVANE_STANDIN_PLAN", (dir / "plan.txt").u8string());
        set("OLVANE_STANDIN_LOG", calls.u8string());
        set("ASAN_OPTIONS", "detect_leaks=0");
        app::os::Process process;
        std::string error;
        if (!app::os::start({olvane_test::app_path().u8string(), "--launcher"}, nullptr, &process, &error)) {
            ADD_FAILURE() << "cannot start the program: " << error;
            // A failed start gives -1, which cannot pass for the expected exit code 0.
            return -1;
        }
        return app::os::wait(process);
    }
};

TEST_F(AppRunners, AnInterruptedTransactionIsRecoveredBeforePlayAndTheUpdateCheck) {
    write_file(journal, "{}");
    int code = run("0:ui:Play;3000:ui:Play;6000:quit", true);
    EXPECT_EQ(code, 0);
    // One game line for two clicks: the click at 0 came before the recovery had ended and was
    // dropped, the one at 3000 started the game.
    EXPECT_EQ(read_file(calls), "-B recover\n-B check-updates\n--no-launcher \n") << "Play works once recovered";
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(AppRunners, AFailedRecoveryIsNotRepeatedAndHoldsPlayAndTheCheckBack) {
    write_file(journal, "{}");
    int code = run("0:ui:Play;2000:ui:Play;3000:quit", false);
    EXPECT_EQ(code, 0);
    // The journal is still there after exit 1, so both clicks are refused, and neither a second
    // recovery nor an update check is logged.
    EXPECT_EQ(read_file(calls), "-B recover\n") << "the game never started";
}

TEST_F(AppRunners, TheUpdateCheckFollowsItsSetting) {
    write_file(data / "settings.ini", "[launcher]\ncheck_updates = false\n");
    run("1500:quit", true);
    // There is no journal, so no recovery runs either; the log would exist if any child had run
    // the plan.
    EXPECT_FALSE(fs::exists(calls)) << read_file(calls);
    write_file(data / "settings.ini", "[launcher]\ncheck_updates = true\n");
    run("1500:quit", true);
    EXPECT_EQ(read_file(calls), "-B check-updates\n");
}

} // namespace
