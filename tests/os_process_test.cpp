// Child processes: the Windows quoting rule, starting, watching and exit codes, the environment a child gets, and
// the two calls that end this process (run through a probe program, since they exit).
#include "app_os.h"
#include "env_scope.h"
#include "json_values.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using env_test::ScopedEnv;
using olvane_test::TempDir;

namespace {

// The platform is read from the library's own behaviour: a shortcut name containing ".desktop"
// selects the POSIX expectations in the tests below, and any other name selects the Windows ones.
bool posix_forms() { return std::string(app::os::shortcut_file_name()).find(".desktop") != std::string::npos; }
// Only the WINEPREFIX variable is looked at, so a Wine session without it is held to the plain
// Windows expectations.
bool under_wine() { return std::getenv("WINEPREFIX") != nullptr; }

// SDL names the working folder with a separator at its end; equivalent() takes a folder without one.
fs::path folder_of(const std::string &text) {
    // "/tmp/x/" has an empty last component, so parent_path() gives "/tmp/x"; "/tmp/x" has one and
    // is returned as it is.
    fs::path p = fs::u8path(text);
    return p.has_filename() ? p : p.parent_path();
}

fs::path probe_path() { return olvane_test::bin_dir() / (std::string("os_process_probe") + OLVANE_EXE_SUFFIX); }

std::string standin() { return olvane_test::standin_path().u8string(); }

// The report is flat: "argc" with "arg0", "arg1" and so on, "env" with "env0" and so on, and
// "cwd". Every value is text, so the counts are converted where they are used.
std::map<std::string, std::string> report_of(const fs::path &file) {
    return app::json_values(olvane_test::read_file(file));
}

// A report is complete once the stand-in wrote its closing brace; a replacing child may still be writing it.
bool wait_for_report(const fs::path &file, int ms) {
    // Only the sleeps are counted, so the time spent reading the file comes on top of the limit.
    for (int waited = 0; waited < ms; waited += 20) {
        // The size test comes first because size() - 2 would wrap round for a shorter text and
        // compare() would throw.
        std::string text = olvane_test::read_file(file);
        if (text.size() > 2 && text.compare(text.size() - 2, 2, "}\n") == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int run(const std::vector<std::string> &argv, const std::vector<std::string> *env = nullptr) {
    app::os::Process process;
    std::string error;
    if (!app::os::start(argv, env, &process, &error)) {
        ADD_FAILURE() << "could not start " << argv[0] << ": " << error;
        return -100;
    }
    // This blocks until the child has ended, so a report the child itself wrote can be read
    // straight afterwards.
    return app::os::wait(process);
}

// Counting starts at 1 because arg0 is the program. A gap in the numbering becomes "<missing>"
// instead of being skipped, so the arguments after it keep their positions in a failed comparison.
// Without "argc" the list is empty.
std::vector<std::string> args_seen(const std::map<std::string, std::string> &report) {
    std::vector<std::string> out;
    int argc = std::atoi(report.count("argc") ? report.at("argc").c_str() : "0");
    for (int i = 1; i < argc; ++i)
        out.push_back(report.count("arg" + std::to_string(i)) ? report.at("arg" + std::to_string(i)) : "<missing>");
    return out;
}

// A set is used because the order of the variables is not part of any check. A numbered entry that
// is absent makes at() throw, which GoogleTest reports as a failure.
std::set<std::string> env_seen(const std::map<std::string, std::string> &report) {
    std::set<std::string> out;
    int count = std::atoi(report.count("env") ? report.at("env").c_str() : "0");
    for (int i = 0; i < count; ++i)
        out.insert(report.at("env" + std::to_string(i)));
    return out;
}

} // namespace

// ---- Quoting --------------------------------------------------------------------------------------------------------

TEST(OsQuote, HostileArgumentsAreWrittenSoTheyReadBackExactly) {
    struct Case {
        const char *given;
        const char *quoted;
    } cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"a b", R"("a b")"},
        {"a\"b", R"("a\"b")"},
        {"\"", R"("\"")"},
        {"\"\"", R"("\"\"")"},
        {R"(C:\Program Files\x\)", R"("C:\Program Files\x\\")"},
        {R"(a\\"b)", R"("a\\\\\"b")"}, // two backslashes before a quote: five in front of it
        {R"(\")", R"("\\\"")"},
        {R"(\)", R"("\\")"},
        {R"(end\\\)", R"("end\\\\\\")"},
        {R"(a\b\\c)", R"("a\b\\c")"}, // backslashes before other characters stay as they are
        {R"(\\server\share)", R"("\\server\share")"},
        {"tab\there", "\"tab\there\""},
        {"\xc3\xbcn\xc3\xaf \xe2\x9c\x93", "\"\xc3\xbcn\xc3\xaf \xe2\x9c\x93\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::os::quote_argument(c.given), c.quoted) << "argument [" << c.given << "]";
}

// The expected strings of the test above check the rule on paper; this one checks that a real
// child's argument parsing agrees with it.
TEST(OsQuote, ArgvRoundTripsThroughAChildByteForByte) {
    TempDir temp;
    fs::path report = temp / "report.json";
    ScopedEnv out("OLVANE_STANDIN_REPORT", report.u8string());
    // Empty strings stand first and last because a lost one there would otherwise go unnoticed.
    // The line with $HOME and %PATH% shows that no shell expands anything on the way. One literal
    // is split before "d" because d is a hex digit and would be taken into the \xb8 escape.
    std::vector<std::string> given = {"",
                                      " ",
                                      "two words",
                                      "\"",
                                      "a\"b",
                                      "\"quoted\"",
                                      "\\",
                                      "trailing\\",
                                      "trailing\\\\",
                                      "C:\\Program Files\\x\\",
                                      "a\\\\\"b",
                                      "\\\"",
                                      "\\\\\\\"\\\\",
                                      "-NS",
                                      "--install=x y",
                                      "\xc3\xbcn\xc3\xaf c\xc3\xb8"
                                      "d\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xae",
                                      "$HOME `x` %PATH% ^&|<>",
                                      ""};
    std::vector<std::string> argv = {standin()};
    argv.insert(argv.end(), given.begin(), given.end());
    ASSERT_EQ(run(argv), 0);
    auto seen = report_of(report);
    // The whole lists are compared, so an argument that was dropped, split in two or joined to its
    // neighbour fails as surely as a changed byte.
    EXPECT_EQ(args_seen(seen), given);
}

// ---- Starting and watching
// -------------------------------------------------------------------------------------------

TEST(OsProcess, StartFailsWithAReasonAndLeavesNoProcess) {
    TempDir temp;
    app::os::Process process;
    process.id = 1234; // start clears it first
    std::string error;
    EXPECT_FALSE(app::os::start({}, nullptr, &process, &error));
    EXPECT_EQ(error, "nothing to start");
    EXPECT_EQ(process.id, 0);

    EXPECT_FALSE(app::os::start({(temp / "missing-program").u8string()}, nullptr, &process, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(process.id, 0);

    // The program is argv[0] itself: nothing is searched along PATH.
    ScopedEnv path("PATH", olvane_test::bin_dir().u8string());
    std::string bare = olvane_test::standin_path().filename().u8string();
    EXPECT_FALSE(app::os::start({bare}, nullptr, &process, &error)) << "found " << bare << " along PATH";
}

TEST(OsProcess, FinishedReportsTheCodeOnceAndTouchesNothingWithoutAProcess) {
    // An id of 0 marks a record without a process. Both calls answer -1 for it, and wait does so
    // without blocking.
    app::os::Process none;
    EXPECT_EQ(app::os::finished(none), -1);
    EXPECT_EQ(app::os::wait(none), -1);
    EXPECT_EQ(none.id, 0);

    // The sleep has to outlast the time between start and the first call of finished, or that call
    // would already return 7 instead of -1.
    ScopedEnv sleep("OLVANE_STANDIN_SLEEP_MS", "400");
    ScopedEnv code("OLVANE_STANDIN_EXIT", "7");
    app::os::Process process;
    std::string error;
    ASSERT_TRUE(app::os::start({standin()}, nullptr, &process, &error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(app::os::finished(process), -1) << "it sleeps for 400 ms";
    EXPECT_NE(process.id, 0);
    int got = -1;
    // The loop gives up after 1000 tries of 10 ms, about ten seconds, so a child that hangs fails
    // the test instead of blocking it.
    for (int i = 0; i < 1000 && got == -1; ++i) {
        got = app::os::finished(process);
        if (got == -1)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Handing out the code also clears the id, which is why the next call sees no process and
    // answers -1 again. A caller has to keep the code from the first answer.
    EXPECT_EQ(got, 7);
    EXPECT_EQ(process.id, 0);
    EXPECT_EQ(app::os::finished(process), -1);
}

// Every end reads as non-negative, however it came about: a Windows crash code is negative as an int, and a caller
// that read it so would poll for ever. The record keeps the whole code for the log.
TEST(OsProcess, EveryEndIsANonNegativeCodeAndTheWholeCodeIsKept) {
    // POSIX passes on only the low eight bits of an exit code: 3010 is 11 * 256 + 194 and reads as
    // 194, -1 reads as 255, and 0xC0000005 reads as 5. Windows keeps all 32 bits, so codes that
    // are negative as an int are given as k_crashed and their full value shows only in the text.
    struct Case {
        const char *exit;   // what the stand-in returns from main
        int posix, windows; // what finished and wait give
        const char *posix_text, *windows_text;
        bool logged; // an abnormal end gets its own line
    } cases[] = {
        {"0", 0, 0, "0", "0", false},
        {"3", 3, 3, "3", "3", false},
        {"255", 255, 255, "255", "255", false},
        {"3010", 3010 & 0xFF, 3010, "194", "3010", false},
        {"-1", 255, app::os::k_crashed, "255", "0xFFFFFFFF", true},
        {"-1073741819", 5, app::os::k_crashed, "5", "0xC0000005", true}, // an access violation's code
        {"-1073740791", 9, app::os::k_crashed, "9", "0xC0000409", true}, // a stack buffer overrun's
    };
    for (const Case &c : cases) {
        ScopedEnv code("OLVANE_STANDIN_EXIT", c.exit);
        const bool posix = posix_forms();
        // Each code is taken once through wait and once by polling finished, since both must give
        // the same number, text and log line.
        for (bool block : {true, false}) {
            app::os::Process process;
            std::string error;
            ASSERT_TRUE(app::os::start({standin()}, nullptr, &process, &error)) << error;
            // Capturing has to begin before the end of the child is read, because the line about
            // an abnormal end is written at that moment.
            testing::internal::CaptureStderr();
            int got = -1;
            if (block)
                got = app::os::wait(process);
            // After a successful wait the code is no longer -1, so this loop runs only for the
            // polling round.
            for (int i = 0; i < 2000 && got == -1; ++i) {
                got = app::os::finished(process);
                if (got == -1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The capture is closed in every round, before any check, because GoogleTest allows
            // just one capture of stderr at a time.
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(got, posix ? c.posix : c.windows) << c.exit << (block ? " through wait" : " through finished");
            EXPECT_EQ(process.id, 0);
            // The text is asked for after the id was cleared, so the record must hold on to the
            // exit code beyond the life of the process.
            EXPECT_EQ(app::os::exit_text(process), posix ? c.posix_text : c.windows_text) << c.exit;
            const std::string line = std::string("[APP] olvane_standin") + OLVANE_EXE_SUFFIX +
                                     " ended abnormally (exit " + c.windows_text + ")\n";
            EXPECT_EQ(said, c.logged && !posix ? line : "") << c.exit;
        }
    }
}

// Windows starts no program from a path of more than 260 characters (a one-folder install moved deep gets there):
// such a program starts through the path's short form, and where even that is too long the reason says what to do.
TEST(OsProcess, AProgramDeepInFoldersStartsThroughItsShortFormOrSaysItsPathIsTooLong) {
    // With its separator each folder adds 41 characters, so 7 of them make 287, already past 260,
    // and 34 make 1394. In short form 34 folders still need at least 34 * 9 = 306, while 7 fit
    // easily.
    struct Case {
        int depth;           // folders of 40 characters above the program
        bool windows_starts; // else its short form is too long as well
    } cases[] = {{7, true}, {34, false}};
    TempDir temp;
    for (const Case &c : cases) {
        // Wine 8 starts a program named by its short path only now and then (error 2 or 123, by the calling
        // program): there only the refusal is tried.
        if (under_wine() && c.windows_starts)
            continue;
        fs::path folder = temp / std::to_string(c.depth);
        // Numbering from 10 keeps every number at two digits, 10 to 43 at the deepest, so each
        // name is exactly 40 characters long.
        for (int i = 0; i < c.depth; ++i)
            folder /= "a folder with a rather long name, no. " + std::to_string(10 + i);
        fs::create_directories(folder);
        const fs::path program = folder / olvane_test::standin_path().filename();
        fs::copy_file(olvane_test::standin_path(), program);
        ScopedEnv code("OLVANE_STANDIN_EXIT", "6");
        app::os::Process process;
        std::string error;
        const bool started = app::os::start({program.u8string()}, nullptr, &process, &error);
        // On POSIX both depths must start; only Windows has the deeper one refused.
        const bool starts = posix_forms() || c.windows_starts;
        EXPECT_EQ(started, starts) << c.depth << ": " << error;
        if (started)
            EXPECT_EQ(app::os::wait(process), 6);
        else
            EXPECT_EQ(error, app::os::k_path_too_long);

        // The same folder as the game's working folder.
        const fs::path reason = temp / "reason.txt";
        std::error_code ec;
        // The probe writes a reason only when run_in_place returns, so a file left by an earlier
        // round would be taken for this round's answer.
        fs::remove(reason, ec);
        const int ran =
            run({probe_path().u8string(), "run-in-place", "", folder.u8string(), reason.u8string(), standin()});
        EXPECT_EQ(ran, starts ? 6 : 99) << c.depth;
        EXPECT_EQ(olvane_test::read_file(reason), starts ? "" : app::os::k_path_too_long) << c.depth;
    }
}

TEST(OsProcess, AnUnreadableCodeIsFourAndTheRecordIsForgotten) {
    // Not a child of this process (POSIX) and not a handle (Windows): its end cannot be read.
    app::os::Process stranger;
    stranger.id = 0x7FFFFFF0;
    // -1 would mean "still running" and keep a polling caller going for ever, so an end that
    // cannot be read must give some other number and clear the record.
    EXPECT_EQ(app::os::finished(stranger), 4);
    EXPECT_EQ(stranger.id, 0);
}

TEST(OsProcess, AChildGetsNullStreamsAndNoInheritedDescriptor) {
    if (!posix_forms() || !fs::is_directory("/proc/self/fd"))
        GTEST_SKIP() << "descriptors are listed through Linux's /proc";
    TempDir temp;
    // Opened without close-on-exec, as SDL and the X libraries do with theirs.
    std::FILE *held = std::fopen((temp / "held.txt").string().c_str(), "w");
    ASSERT_NE(held, nullptr);
    // The file stays open until the child has ended, so that there is a descriptor above 2 which
    // the child could inherit.
    fs::path report = temp / "fds.txt";
    EXPECT_EQ(run({probe_path().u8string(), "descriptors", report.u8string()}), 0);
    std::fclose(held);
    std::string text = olvane_test::read_file(report);
    // The probe leaves its own /proc listing out of this count. Anything else it finds is named in
    // an "open" line, which the failure message shows.
    EXPECT_NE(text.find("extra 0\n"), std::string::npos) << text;
    for (int fd = 0; fd <= 2; ++fd)
        EXPECT_NE(text.find("std" + std::to_string(fd) + " /dev/null\n"), std::string::npos) << text;
}

// ---- Environment
// -----------------------------------------------------------------------------------------------------

TEST(OsEnvironment, AnEnvListIsTheChildsWholeEnvironment) {
    TempDir temp;
    fs::path report = temp / "report.json";
    ScopedEnv mark("OLVANE_OS_TEST_NOT_PASSED", "1"); // this process has it; the child must not
    // The report's path has to be in the list itself, since nothing of this process's environment
    // is passed along. "EMPTY=" checks that a variable with an empty value is kept and not
    // dropped.
    std::vector<std::string> env = {"OLVANE_STANDIN_REPORT=" + report.u8string(), "ALPHA=1", "BETA=two words",
                                    "GAMMA=\xc3\xbcn\xc3\xaf", "EMPTY="};
    ASSERT_EQ(run({standin()}, &env), 0);
    auto seen = env_seen(report_of(report));
    if (under_wine()) {
        // Wine's loader gives every process its own WINE* variables and the two system folders; Windows does not.
        for (auto it = seen.begin(); it != seen.end();)
            if (it->rfind("WINE", 0) == 0 || it->rfind("SystemDrive=", 0) == 0 || it->rfind("SystemRoot=", 0) == 0)
                it = seen.erase(it);
            else
                ++it;
    }
    // Equality works in both directions: a variable that got lost fails, and so does one that
    // slipped in, such as the mark set above.
    EXPECT_EQ(seen, std::set<std::string>(env.begin(), env.end()));
}

TEST(OsEnvironment, SetEnvReachesThisProcessAndLaterChildrenAndEmptyRemoves) {
    TempDir temp;
    fs::path report = temp / "report.json";
    ScopedEnv out("OLVANE_STANDIN_REPORT", report.u8string());
    const char *name = "OLVANE_OS_TEST_VALUE";
    // The value holds an equals sign, a space and non-ASCII letters, so it survives only if the
    // entry is split at its first "=" and the text is converted correctly.
    const std::string value = "sp ace \xc3\xbcn\xc3\xaf=x";
    app::os::set_env(name, value);
    ASSERT_NE(std::getenv(name), nullptr);
    EXPECT_EQ(std::string(std::getenv(name)), value);
    ASSERT_EQ(run({standin()}), 0);
    EXPECT_EQ(env_seen(report_of(report)).count(std::string(name) + "=" + value), 1u);

    app::os::set_env(name, "");
    EXPECT_EQ(std::getenv(name), nullptr);
    // The variable is set again first, so that unset_env has something to remove and is not tested
    // on a name already gone.
    app::os::set_env(name, "back");
    app::os::unset_env(name);
    EXPECT_EQ(std::getenv(name), nullptr);
    ASSERT_EQ(run({standin()}), 0);
    // rfind with position 0 matches only at the start of the entry, so the name turning up inside
    // another variable's value does no harm.
    for (const std::string &entry : env_seen(report_of(report)))
        EXPECT_NE(entry.rfind(std::string(name) + "=", 0), 0u) << entry;
}

TEST(OsProcess, ProgramIsThisTestsOwnFile) {
    fs::path self = app::os::program();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(self));
    // stem() drops the ".exe" ending, so one expected name serves both platforms.
    EXPECT_EQ(self.stem().u8string(), "os_process_test");
    EXPECT_NE(app::os::process_id(), 0ul);
}

// ---- Ending this process
// -----------------------------------------------------------------------------------------------

TEST(OsRunInPlace, TheGamesExitCodeIsTheAppsAndIsLogged) {
    // 255 is the largest code a POSIX exit status can carry, so these three read the same on both
    // platforms.
    for (int code : {0, 3, 255}) {
        TempDir temp;
        // The space in the name checks that the working folder reaches the game whole.
        fs::path game_dir = temp / "game folder";
        fs::create_directories(game_dir);
        fs::path report = temp / "report.json";
        ScopedEnv out("OLVANE_STANDIN_REPORT", report.u8string());
        ScopedEnv exit_code("OLVANE_STANDIN_EXIT", std::to_string(code));
        fs::path log = temp / "session";
        fs::path reason = temp / "reason.txt";
        // The settings pass through two processes: the probe inherits them from this test and the
        // game inherits them from the probe.
        int got = run({probe_path().u8string(), "run-in-place", log.u8string(), game_dir.u8string(), reason.u8string(),
                       standin(), "--no-launcher"});
        EXPECT_EQ(got, code);
        // The probe would write this file after run_in_place returned, so its absence shows that
        // the call ended the process.
        EXPECT_FALSE(fs::exists(reason)) << olvane_test::read_file(reason);
        auto seen = report_of(report);
        EXPECT_EQ(args_seen(seen), std::vector<std::string>{"--no-launcher"});
        std::error_code ec;
        // The folders are compared by identity because the reported text may spell the same one
        // differently, for instance through a symbolic link. A report without "cwd" gives an empty
        // path, and the check fails.
        EXPECT_TRUE(fs::equivalent(folder_of(seen["cwd"]), game_dir, ec)) << seen["cwd"];
        std::string err = olvane_test::read_file(temp / "session.log.err");
        EXPECT_NE(err.find("[APP] the game ended (exit " + std::to_string(code) + ")"), std::string::npos) << err;
    }
}

TEST(OsRunInPlace, AMissingProgramGivesTheSystemsTextWithoutItsDot) {
    TempDir temp;
    fs::path reason = temp / "reason.txt";
    int got = run({probe_path().u8string(), "run-in-place", "", temp.path.u8string(), reason.u8string(),
                   (temp / "no-such-game").u8string()});
    EXPECT_EQ(got, 99) << "the probe goes on after run_in_place returned";
    std::string text = olvane_test::read_file(reason);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.') << text;

    // Without a program the probe sees argc 5, its own name included, where this mode needs at
    // least 6, so it falls through to its usage message and code 2.
    got = run({probe_path().u8string(), "run-in-place", "", temp.path.u8string(), reason.u8string()});
    EXPECT_EQ(got, 2) << "no program given: the probe's own usage error";
}

TEST(OsReplaceWith, TheNewCopyStartsWithThisEnvironmentAndThisOneExitsZero) {
    TempDir temp;
    fs::path report = temp / "report.json";
    ScopedEnv out("OLVANE_STANDIN_REPORT", report.u8string());
    ScopedEnv mark("OLVANE_OS_TEST_PREPARED", "by start-up");
    ScopedEnv code("OLVANE_STANDIN_EXIT", "5");
    fs::path reason = temp / "reason.txt";
    EXPECT_EQ(run({probe_path().u8string(), "replace-with", reason.u8string(), standin(), "--updated"}), 0);
    // run returned when the probe ended, but the new copy lives on by itself and may not have
    // written its report yet.
    ASSERT_TRUE(wait_for_report(report, 20000));
    auto seen = report_of(report);
    EXPECT_EQ(args_seen(seen), std::vector<std::string>{"--updated"});
    EXPECT_EQ(env_seen(seen).count("OLVANE_OS_TEST_PREPARED=by start-up"), 1u);
    EXPECT_FALSE(fs::exists(reason));

    // When the program cannot be started, replace_with returns and the probe goes on to write the
    // reason and exit with 99.
    EXPECT_EQ(run({probe_path().u8string(), "replace-with", reason.u8string(), (temp / "missing").u8string()}), 99);
    EXPECT_FALSE(olvane_test::read_file(reason).empty());
}

// ---- Session output
// ----------------------------------------------------------------------------------------------------

TEST(OsRedirect, OutputAndErrorsGoToTheirFilesAppended) {
    TempDir temp;
    fs::path base = temp / "play-20260101-120000";
    fs::path result = temp / "result.txt";
    // Two runs share one base name. Appending leaves each line twice, while a file emptied on
    // opening would hold it once.
    for (int run_no = 0; run_no < 2; ++run_no)
        ASSERT_EQ(run({probe_path().u8string(), "redirect", base.u8string(), result.u8string()}), 0);
    std::string out = olvane_test::read_file(temp / "play-20260101-120000.log");
    std::string err = olvane_test::read_file(temp / "play-20260101-120000.log.err");
    // The search resumes one character after each hit, and npos ends it when no more are found.
    auto count = [](const std::string &text, const std::string &line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(out, "to standard output"), 2u) << out;
    EXPECT_EQ(count(err, "[APP] to standard error"), 2u) << err;
    EXPECT_EQ(count(out, "standard error"), 0u);
}

TEST(OsRedirect, AFileThatCannotBeMadeLeavesTheStreamsUsable) {
    TempDir temp;
    fs::path result = temp / "result.txt";
    // The folder "missing" does not exist, so neither output file can be opened.
    ASSERT_EQ(run({probe_path().u8string(), "redirect", (temp / "missing" / "play").u8string(), result.u8string()}), 0);
    // The probe writes "ok" only if its own prints succeeded after the failed redirection.
    EXPECT_EQ(olvane_test::read_file(result), "stdout ok\nstderr ok\n");
    // The log's parent folder must not be created on the way either.
    EXPECT_FALSE(fs::exists(temp / "missing"));
}
