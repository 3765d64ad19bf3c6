// Setup runs without a window: the stage table, the log reader, the runtime search, the recorded requests, and whole
// runs of a fake payload whose engine is the stand-in following a plan.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app.h"
#include "app_os.h"
#include "json_values.h"
#include "payload_fixture.h"
#include "setup_runs.h"
#include "start_up.h"
#include "test_support.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

namespace {

using payload_test::windows_build;
using payload_test::write_receipt;

// The run is a global shared by the cases of this process. A fresh one has stage -1, no reuse
// marks, process id 0 and a log position of 0. Call it when no engine is running, since the
// process id is lost with the old value.
void reset_run() { app::g_run = app::Run{}; }

// ---- Stage table ------------------------------------------------------------------------------------------------

TEST(SetupStages, LinesMoveTheStageForwardOnly) {
    // A stage of -1 means that none has been reached yet. Each row sets the stage by hand, feeds
    // one line and compares the result.
    struct Case {
        const char *line;
        int stage_before;
        int stage_after;
    };
    // A line is matched by how it begins, and the stage becomes the larger of the current and the
    // matched one. "Build 12/40 objects" at stage 2 jumps to 5, past 3 and 4, while "Preparing
    // verified release source" at 5 matches stage 0 and leaves 5 standing.
    const Case cases[] = {
        {"Preparing verified release source", -1, 0},
        {"Verified extraction of 3 files", -1, 1},
        {"Checking compiler", 0, 2},
        {"Building with clang", 1, 2},             // not "Build "
        {"Building in the build container", 1, 5}, // listed itself under stage 5
        {"Build 12/40 objects", 2, 5},
        {"Buildings", 2, 2}, // "Build " needs its blank
        {"Analysis of 10 modules", 2, 3},
        {"Lift pass", 3, 4},
        {"HD textures ready", 5, 6},
        {"Installation is ready", 4, 7},
        {"Preparing verified release source", 5, 5}, // an earlier stage does not lower it
        {"Something the table does not know", 3, 3},
        {"", 3, 3},
        {" Lift leading blank", 3, 3},
    };
    for (const Case &c : cases) {
        reset_run();
        app::g_run.stage = c.stage_before;
        app::note_stage(c.line);
        EXPECT_EQ(app::g_run.stage, c.stage_after) << c.line;
    }
}

TEST(SetupStages, ReusedMarksEveryMatchedRowAndOnlyThose) {
    reset_run();
    // Two things are read from one line: its beginning picks the row (4), and the word "reused"
    // further on marks that row.
    app::note_stage("Lift cache reused from an earlier run");
    EXPECT_EQ(app::g_run.stage, 4);
    for (int s = 0; s < app::k_stage_count; ++s)
        EXPECT_EQ(app::g_run.reused[s], s == 4) << s;

    // "reused" on a line of no stage marks nothing.
    reset_run();
    app::note_stage("Nothing reused here");
    for (bool r : app::g_run.reused)
        EXPECT_FALSE(r);
    EXPECT_EQ(app::g_run.stage, -1);

    // A later line of an earlier stage still marks that stage's reuse.
    reset_run();
    app::g_run.stage = 6;
    app::note_stage("Analysis reused");
    EXPECT_EQ(app::g_run.stage, 6);
    EXPECT_TRUE(app::g_run.reused[3]);
}

TEST(SetupStages, NamesOfTheList) {
    EXPECT_STREQ(app::stage_name(0), "Prepare the setup files");
    EXPECT_STREQ(app::stage_name(6), "Upscaled Original Textures");
    EXPECT_STREQ(app::stage_name(7), "Finish setup");
    // Numbers outside 0 to 7 give an empty string and not a null pointer, so a run that has
    // reached no stage (-1) can be shown without a check.
    EXPECT_STREQ(app::stage_name(8), "");
    EXPECT_STREQ(app::stage_name(-1), "");
}

TEST(SetupStages, ElapsedTimes) {
    struct Case {
        uint64_t ms;
        const char *text;
    };
    // Milliseconds are cut off, not rounded (59999 gives 0:59), and there is no hours part:
    // 3725000 ms is 3725 s, or 62 minutes and 5 seconds. In the last row 2^32 minutes wrap to 0
    // and the one second is left.
    const Case cases[] = {{0, "0:00"},
                          {7000, "0:07"},
                          {59999, "0:59"},
                          {750000, "12:30"},
                          {4500000, "75:00"},
                          {3725000, "62:05"},
                          {60000ull * 4294967296ull + 1000, "0:01"}}; // minutes wrap as a 32-bit number
    for (const Case &c : cases)
        EXPECT_EQ(app::elapsed(c.ms), c.text) << c.ms;
}

// ---- The setup log ----------------------------------------------------------------------------------------------

TEST(SetupLog, OnlyCompleteLinesAreConsumed) {
    olvane_test::TempDir dir;
    reset_run();
    app::g_run.log = dir / "setup.log";

    // The last line has no line feed yet. The first two take 35 and 20 bytes, so the position must
    // stop at 55; had "Lift re" been consumed too, the next read would start in the middle of the
    // line and miss stage 4.
    write_file(app::g_run.log, "Preparing verified release source\r\nVerified extraction\nLift re");
    app::note_status("");
    EXPECT_EQ(app::g_run.stage, 1);
    EXPECT_EQ(app::g_run.log_read, std::string("Preparing verified release source\r\nVerified extraction\n").size());

    // The line being written counts once its line feed arrives, and only then.
    write_file(app::g_run.log, "Preparing verified release source\r\nVerified extraction\nLift reused\r\n");
    // Reading goes on at byte 55 and now finds the whole 13-byte line, which brings the position
    // to 68, the size of the file.
    app::note_status("");
    EXPECT_EQ(app::g_run.stage, 4);
    EXPECT_TRUE(app::g_run.reused[4]);
    EXPECT_EQ(app::g_run.log_read, fs::file_size(app::g_run.log));

    // Nothing new: nothing moves.
    app::note_status("");
    EXPECT_EQ(app::g_run.log_read, fs::file_size(app::g_run.log));
}

TEST(SetupLog, StatusLineIsKeptAndMatched) {
    olvane_test::TempDir dir;
    reset_run();
    app::g_run.log = dir / "missing.log"; // a missing log reads as nothing

    app::note_status("Analysis of the code");
    EXPECT_EQ(app::g_run.line, "Analysis of the code");
    EXPECT_EQ(app::g_run.stage, 3);
    EXPECT_EQ(app::g_run.log_read, 0u);

    app::note_status(""); // a status file being replaced changes nothing
    EXPECT_EQ(app::g_run.line, "Analysis of the code");

    // Words the table does not know still replace the line shown to the user; the stage simply
    // stays where it was.
    app::note_status("Unknown words");
    EXPECT_EQ(app::g_run.line, "Unknown words");
    EXPECT_EQ(app::g_run.stage, 3);
}

TEST(SetupLog, AHugeLineWithoutLineFeedDoesNotStopTheReading) {
    olvane_test::TempDir dir;
    reset_run();
    app::g_run.log = dir / "setup.log";
    // The line is 10 bytes longer than one read of 1048576. The first call finds no line feed and
    // skips the full chunk, as waiting for one would hold the position there for good. The second
    // call gets the ten left-over characters, which match no stage, and then "Lift done".
    write_file(app::g_run.log, std::string(1048576 + 10, 'x') + "\nLift done\n");
    app::note_status(""); // a full chunk with no line feed is passed over
    EXPECT_EQ(app::g_run.log_read, 1048576u);
    app::note_status("");
    EXPECT_EQ(app::g_run.stage, 4);
    EXPECT_EQ(app::g_run.log_read, fs::file_size(app::g_run.log));
}

// ---- The runtime ------------------------------------------------------------------------------------------------

TEST(SetupRuntime, FoundInItsOrder) {
    olvane_test::TempDir dir;
    const fs::path payload = dir.path;
    // From here on the candidates are added from the least to the most preferred, so each new one
    // has to win over those already there: a versioned name in bin, then bin/python3, then
    // python.exe. The files are empty, as the search goes by name and kind and runs nothing.
    EXPECT_TRUE(app::python_in(payload).empty()); // no python folder at all

    write_file(payload / "python" / "bin" / "python3.11-config", ""); // a name with "-" is passed over
    write_file(payload / "python" / "bin" / "pythonw", "");
    EXPECT_TRUE(app::python_in(payload).empty());
    write_file(payload / "python" / "bin" / "python3.11", "");
    EXPECT_EQ(app::python_in(payload), payload / "python" / "bin" / "python3.11");

    write_file(payload / "python" / "bin" / "python3", "");
    EXPECT_EQ(app::python_in(payload), payload / "python" / "bin" / "python3");

    write_file(payload / "python" / "python.exe", "");
    EXPECT_EQ(app::python_in(payload), payload / "python" / "python.exe");

    // A folder named like the runtime is passed over.
    olvane_test::TempDir other;
    fs::create_directories(other / "python" / "python.exe");
    fs::create_directories(other / "python" / "bin" / "python3");
    EXPECT_TRUE(app::python_in(other.path).empty());
}

// ---- Recorded requests ------------------------------------------------------------------------------------------

TEST(SetupRequests, ResumeRecordsOnlySetupOperations) {
    // The operation has to match exactly: "Install" fails on its capital and "install " on its
    // trailing blank. A refused one must leave the request untouched, which is why both globals
    // are cleared before each try.
    for (const char *op : {"uninstall", "", "Install", "steam", "install "}) {
        app::g_resume_setup = false;
        app::g_request = app::Request{};
        app::resume_setup(op, "T", "R", "D", "P", true, true);
        EXPECT_FALSE(app::g_resume_setup) << op;
        EXPECT_TRUE(app::g_request.operation.empty()) << op;
    }
    for (const char *op : {"install", "repair", "rebuild", "update"}) {
        app::g_resume_setup = false;
        app::resume_setup(op, "Title", "/r", "/d", "/p", true, false);
        EXPECT_TRUE(app::g_resume_setup) << op;
        EXPECT_EQ(app::g_request.operation, op);
        EXPECT_EQ(app::g_request.title, "Title");
        EXPECT_EQ(app::g_request.root, "/r");
        EXPECT_EQ(app::g_request.data, "/d");
        EXPECT_EQ(app::g_request.dump, "/p");
        EXPECT_TRUE(app::g_request.hd);
        // The last argument goes to a flag of its own, not into the request.
        EXPECT_FALSE(app::g_resume_tools);
    }
    // These flags outlive the case, so they are put back for whichever case runs next in this
    // process.
    app::g_resume_setup = false;
}

TEST(SetupRequests, FirstSetupNeedsAGameCopy) {
    // With an empty path there is no game copy to set up from, so the call records nothing.
    app::first_setup(0, true, "");
    EXPECT_FALSE(app::g_first_setup);
    app::first_setup(0, true, "/games/copy");
    EXPECT_TRUE(app::g_first_setup);
    EXPECT_EQ(app::g_first_experience, 0);
    // The wish is kept as given, even with experience 0; it is the first frame that turns the
    // textures off for that experience.
    EXPECT_TRUE(app::g_first_hd);
    EXPECT_EQ(app::g_first_dump, "/games/copy");
    app::g_first_setup = false;
}

TEST(SetupFields, CutToTheFieldOnAWholeCharacter) {
    char field[app::k_field_size];
    app::set_field(field, "short");
    EXPECT_STREQ(field, "short");
    // The field holds 2047 characters and the closing zero, so 5000 are cut to 2047.
    app::set_field(field, std::string(5000, 'a'));
    EXPECT_EQ(std::string(field).size(), 2047u);
    // A two-byte character across the cut is left out whole.
    app::set_field(field, std::string(2046, 'a') + "\xC3\xA9" + "b");
    EXPECT_EQ(std::string(field), std::string(2046, 'a'));
}

// ---- Whole runs -------------------------------------------------------------------------------------------------

// A payload whose runtime is the stand-in; the plan file says what the engine does.
struct Runs : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path plan = dir / "plan.txt";
    fs::path report = dir / "report.json";
    fs::path logs = dir / "logs";

    void SetUp() override {
        payload_test::make_payload(payload);
        fs::create_directories(root);
        fs::create_directories(data);
        app::set_payload(payload);
        app::set_payload_fields("1.3.0", "");
        payload_test::set_engine_env(dir.path, plan);
        // The app keeps its state in globals, so everything a previous case may have changed is
        // set here. With g_install_tools true, a case that sets g_tools_missing gets the tools
        // installed by its run.
        app::install() = app::Install{};
        app::install().root = root;
        app::g_screen = app::Screen::None;
        app::g_form_error.clear();
        app::g_tools_missing = false;
        app::g_install_tools = true;
        app::g_apply_experience = false;
        app::g_experience = 1;
        reset_run();
    }
    void TearDown() override {
        // Never leave an engine behind a failed case.
        if (app::g_run.process.id != 0)
            app::os::wait(app::g_run.process);
        app::set_payload({});
        payload_test::clear_engine_env();
        // The play lock is a file in `root`; it is let go before the fixture's folder is removed.
        app::unlock_install();
        app::install() = app::Install{};
    }

    // The defaults describe the plainest run: no game copy, no upscaled textures, no tools. On
    // false the reason is in app::g_form_error, which is what callers print.
    bool start(const std::string &op = "install", const std::string &dump = "", bool hd = false, bool tools = false) {
        return app::start(op, "SETTING UP", root.u8string(), data.u8string(), dump, hd, tools);
    }
    // Polls as the frames do until the engine's end is seen.
    void follow(int ms = 20000) {
        // The loop ends when poll() has seen the engine's end and set the id to 0. `waited` counts
        // the sleeps and not the time spent in poll(), so the real limit is a little longer than
        // `ms`. After a timeout TearDown still waits for the engine.
        for (int waited = 0; app::g_run.process.id != 0 && waited < ms; waited += 5) {
            app::poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(app::g_run.process.id, 0) << "the engine did not end";
    }
    // The report holds the command line as arg0, arg1 and so on, and reading stops at the first
    // number that is missing. Without a report the result is empty, so check the size before using
    // an index.
    std::vector<std::string> engine_args() {
        std::vector<std::string> args;
        const std::map<std::string, std::string> json = app::json_values(read_file(report));
        EXPECT_FALSE(json.empty()) << "no report from the engine";
        for (int i = 0;; ++i) {
            auto it = json.find("arg" + std::to_string(i));
            if (it == json.end())
                break;
            args.push_back(it->second);
        }
        return args;
    }
};

// Compares whole words: "--dump" is not found in "--dump-all".
bool has(const std::vector<std::string> &args, const std::string &word) {
    for (const std::string &a : args)
        if (a == word)
            return true;
    return false;
}

std::string after(const std::vector<std::string> &args, const std::string &word) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == word)
            return args[i + 1];
    return "<none>";
}

TEST_F(Runs, CommandLineOfARun) {
    // `hd` and `tools` are handed to start(), while `missing` goes into app::g_tools_missing. In
    // the last row `tools` is false and the word is still wanted, because the missing tools and
    // the ticked box ask for it together.
    struct Case {
        const char *dump;
        bool hd, tools, missing;
        bool want_dump, want_hd, want_tools;
    };
    const Case cases[] = {
        {"", false, false, false, false, false, false},
        {"/copy of game", true, false, false, true, true, false},
        {"", false, true, false, false, false, true},
        {"", false, false, true, false, false, true}, // the check said missing and the box stays ticked
    };
    write_file(plan, "on --bundled-only\nreport {env:SETUP_TEST_REPORT}\n");
    for (const Case &c : cases) {
        app::g_tools_missing = c.missing;
        std::error_code ec;
        // Without this, a run that wrote no report would be judged by the one from the row before.
        fs::remove(report, ec);
        ASSERT_TRUE(start("repair", c.dump, c.hd, c.tools)) << app::g_form_error;
        follow();
        const std::vector<std::string> args = engine_args();
        // The shortest command line has 19 words: 12 up to the data folder, 6 for the status,
        // cancel and log options with their values, and "--no-shortcuts". The fixed indexes below
        // rely on this.
        ASSERT_GE(args.size(), 19u);
        EXPECT_EQ(args[1], "-B");
        EXPECT_EQ(fs::u8path(args[2]), payload / "engine" / "engine.py");
        EXPECT_EQ(args[3], "--payload");
        EXPECT_EQ(fs::u8path(args[4]), payload);
        const std::vector<std::string> head = {"--bundled-only", "--operation", "repair",       "--install-dir",
                                               root.u8string(),  "--data-dir",  data.u8string()};
        EXPECT_EQ(std::vector<std::string>(args.begin() + 5, args.begin() + 12), head);
        EXPECT_EQ(args[12], "--status-file");
        EXPECT_EQ(args[14], "--cancel-file");
        EXPECT_EQ(args[16], "--log");
        // Just the file names are compared, since the folder around them is made anew for each
        // run. The log is different: it belongs in the log folder, where it outlasts the run.
        EXPECT_EQ(fs::u8path(args[13]).filename(), "status.txt");
        EXPECT_EQ(fs::u8path(args[15]).filename(), "cancel");
        EXPECT_EQ(fs::u8path(args[17]).parent_path(), logs);
        EXPECT_EQ(has(args, "--dump"), c.want_dump);
        if (c.want_dump) {
            EXPECT_EQ(after(args, "--dump"), c.dump);
        }
        EXPECT_EQ(has(args, "--hd-textures"), c.want_hd);
        EXPECT_EQ(has(args, "--install-prerequisites"), c.want_tools);
        // The tools option is added last of all, so without it the line ends in "--no-shortcuts".
        EXPECT_EQ(args.back(), c.want_tools ? "--install-prerequisites" : "--no-shortcuts");
        EXPECT_TRUE(has(args, "--no-shortcuts"));
        // start() also records what it was asked to do.
        EXPECT_EQ(app::g_request.operation, "repair");
        EXPECT_EQ(app::g_request.dump, c.dump);
    }
}

TEST_F(Runs, StagesStatusAndEndOfARun) {
    // The log goes through stages 0, 1, 4 and 5 and mixes both kinds of line ending. The first
    // status ends in CR LF and is then replaced, so the line left at the end is "Build 3 of 9".
    write_file(plan, "write {opt:--status-file} Preparing verified release source\\r\\n\n"
                     "append {opt:--log} Preparing verified release source\\n\n"
                     "append {opt:--log} Verified extraction\\r\\n\n"
                     "append {opt:--log} Lift cache reused\\n\n"
                     "write {opt:--status-file} Build 3 of 9\n"
                     "append {opt:--log} Build 3 of 9\\n\n"
                     "exit 0\n");
    // SetUp blanked the install record, so the version checked at the end can come from nowhere
    // but this receipt, read after the run.
    write_receipt(root, data, "1.3.0");
    ASSERT_TRUE(start("install"));
    EXPECT_EQ(app::g_screen, app::Screen::Running);
    // While the engine works the code is -1, which keeps a running setup apart from one that ended
    // with 0.
    EXPECT_EQ(app::g_run.exit_code, -1);
    // Copied now, to check after the run that the folder is gone.
    const fs::path scratch = app::g_run.scratch;
    EXPECT_TRUE(fs::is_directory(scratch));
    // Appending "x" and taking the parent drops a separator the system may put at the end: "/tmp/"
    // becomes "/tmp/x" and then "/tmp".
    EXPECT_EQ(scratch.parent_path(), (fs::temp_directory_path() / "x").parent_path());
    // rfind with position 0 tests how the name begins. The process id in it keeps the folders of
    // two running apps apart.
    EXPECT_EQ(
        scratch.filename().u8string().rfind("VantorOlvane-setup-" + std::to_string(app::os::process_id()) + "-", 0),
        0u);
    follow();
    EXPECT_EQ(app::g_run.exit_code, 0);
    EXPECT_EQ(app::g_run.stage, 5);
    EXPECT_TRUE(app::g_run.reused[4]);
    EXPECT_EQ(app::g_run.line, "Build 3 of 9");
    EXPECT_EQ(app::g_screen, app::Screen::Finished);
    EXPECT_FALSE(fs::exists(scratch)) << "the run's scratch folder stays";
    // Equal times are allowed, as a short run can start and end within one tick of the clock.
    EXPECT_GE(app::g_run.ended_ms, app::g_run.started_ms);
    EXPECT_EQ(app::install().version, "1.3.0"); // reloaded after the run
}

TEST_F(Runs, ARunWhoseLogIsThereAlreadyCountsOnlyItsOwnLines) {
    // Two runs started within one second share a log name: lay the earlier run's log down for the next seconds.
    const std::string earlier = "Installation is ready\n";
    const std::time_t now = std::time(nullptr);
    // Five names, for this second and the next four, so that the run meets one of them even if it
    // starts a little late. The stamp is in local time, as in the app's own log names.
    for (int s = 0; s < 5; ++s) {
        const std::time_t at = now + s;
        char stamp[32] = {};
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&at));
        write_file(logs / ("setup-" + std::string(stamp) + ".log"), earlier);
    }
    write_file(plan, "on --bundled-only\nappend {opt:--log} Analysis of the code\\n\nexit 4\n");
    ASSERT_TRUE(start("repair"));
    // Reading starts behind the 22 bytes already there. From 0 it would meet "Installation is
    // ready", go to stage 7 and stay there, because a stage does not go back.
    EXPECT_EQ(app::g_run.log_read, earlier.size());
    follow();
    EXPECT_EQ(app::g_run.stage, 3) << "the earlier run's lines were counted again";
}

TEST_F(Runs, ExperienceThatCannotBeSavedIsSaidAndTheInstallIsStillRemembered) {
    write_file(plan, "write {opt:--status-file} Setup complete\n"
                     "exit 0\n");
    write_receipt(root, data, "1.3.0");
    app::g_apply_experience = true;
    app::g_experience = 7; // no such experience: the save fails
    ASSERT_TRUE(start("install"));
    follow();
    // The engine's last status is kept and the notice is added behind it, so the user learns both
    // that setup worked and what is left to do.
    EXPECT_EQ(app::g_run.line, "Setup complete Experience could not be saved; choose it in Settings.");
    EXPECT_FALSE(app::g_apply_experience);
    // The failed save must not cut the rest short: the install is still loaded and its folder
    // still written down.
    EXPECT_TRUE(app::install().installed);
    fs::path usual, usual_data;
    // install.json lies next to the usual install folder and not in the one used here, hence the
    // parent path.
    app::default_locations(&usual, &usual_data);
    EXPECT_TRUE(fs::exists(usual.parent_path() / "install.json")) << "the install folder is not remembered";
}

TEST_F(Runs, ExitCodesAreKept) {
    // A POSIX exit status holds 8 bits: the restart code only comes through on Windows.
    std::vector<int> codes = {3, 4, 6};
    if (windows_build())
        codes.push_back(3010);
    for (int code : codes) {
        write_file(plan, "write {opt:--status-file} Checking the tools\nexit " + std::to_string(code) + "\n");
        // Set before each failing run, so that the check after it means something. The last run
        // below does not set it: it starts with the true left over and needs exit code 0 to clear
        // it.
        app::g_tools_missing = true;
        ASSERT_TRUE(start("update"));
        follow();
        EXPECT_EQ(app::g_run.exit_code, code);
        EXPECT_EQ(app::g_screen, app::Screen::Finished);
        EXPECT_TRUE(app::g_tools_missing) << "only a finished run clears the missing tools";
    }
    write_file(plan, "exit 0\n");
    ASSERT_TRUE(start("update"));
    follow();
    EXPECT_FALSE(app::g_tools_missing);
}

TEST_F(Runs, CancelWritesTheFileOnce) {
    // The engine waits for the test's release file, so both cancels happen while it runs.
    write_file(plan, "wait-file {opt:--cancel-file}.release 20000\nexit-if-file {opt:--cancel-file} 6\nexit 4\n");
    ASSERT_TRUE(start("repair"));
    const fs::path cancel = app::g_run.cancel;
    app::cancel_run();
    EXPECT_TRUE(app::g_run.cancelling);
    EXPECT_EQ(read_file(cancel), "cancel");
    // With the file out of the way, a second write by cancel_run() would show as a new file.
    fs::remove(cancel);
    app::cancel_run(); // the second asks nothing more
    EXPECT_FALSE(fs::exists(cancel));
    // The cancel file goes back before the release file. The other way round the engine could look
    // in between, find nothing and end with 4.
    write_file(cancel, "");
    write_file(fs::path(cancel.u8string() + ".release"), "");
    follow();
    EXPECT_EQ(app::g_run.exit_code, 6);

    // Nothing runs: nothing is written.
    reset_run();
    // A path is set although no engine runs, so a wrong write would have somewhere to land and be
    // noticed.
    app::g_run.cancel = dir / "no-run-cancel";
    app::cancel_run();
    EXPECT_FALSE(app::g_run.cancelling);
    EXPECT_FALSE(fs::exists(dir / "no-run-cancel"));
}

TEST_F(Runs, NoSetupFiles) {
    const std::string message =
        "This copy of the app has no setup files. Start it with --payload <setup payload folder>.";
    app::set_payload({});
    EXPECT_FALSE(start());
    EXPECT_EQ(app::g_form_error, message);
    EXPECT_EQ(app::g_screen, app::Screen::None);

    // A payload without its runtime: the last run stays for its result page and the play lock stays held.
    olvane_test::TempDir empty;
    app::set_payload(empty.path);
    app::g_form_error.clear();
    // Traces of an earlier run, set by hand: a start that fails must not wipe what its result page
    // shows.
    app::g_run.operation = "repair";
    app::g_run.exit_code = 4;
    ASSERT_TRUE(app::lock_install());
    EXPECT_FALSE(start());
    EXPECT_EQ(app::g_form_error, message);
    EXPECT_EQ(app::g_screen, app::Screen::None);
    EXPECT_EQ(app::g_run.operation, "repair");
    EXPECT_EQ(app::g_run.exit_code, 4);
    // The missing runtime has to be noticed before a scratch folder is made, or an empty one would
    // be left behind.
    EXPECT_TRUE(app::g_run.scratch.empty());
    // A second taker gets -1 while the lock is held. Had the failed start let go of it, this call
    // would succeed.
    EXPECT_EQ(app::os::lock_file(root / "play.lock"), -1);

    app::os::Process process;
    std::string error;
    // Called directly, the engine start reports through `error`, with the same words the form
    // shows, and leaves the process id at 0.
    EXPECT_FALSE(app::spawn_engine({"--check-toolchain"}, &process, &error));
    EXPECT_EQ(error, message);
    EXPECT_EQ(process.id, 0);
}

TEST_F(Runs, PlayLockIsLetGoWhileTheEngineWorks) {
    // The engine takes the lock itself and says whether it could.
    write_file(plan, "lock-or-exit {opt:--install-dir}/play.lock 5\nexit 0\n");
    ASSERT_TRUE(app::lock_install());
    ASSERT_TRUE(start("repair"));
    follow();
    EXPECT_EQ(app::g_run.exit_code, 0) << "the engine found the play lock held";
    // Taken again after the run: a second taker is refused.
    EXPECT_EQ(app::os::lock_file(root / "play.lock"), -1);
}

TEST_F(Runs, GameUpdateRunsRebuildForAnotherBuildOfTheSameVersion) {
    write_file(plan, "on --bundled-only\nreport {env:SETUP_TEST_REPORT}\n");
    // Installed and offered version are equal and just the commits differ, "aaaa" against "bbbb".
    // That is no step to a newer version, so the operation is "rebuild" and the title names the
    // commit.
    app::install().version = "1.3.0";
    app::install().source_commit = "aaaa";
    app::install().data = data;
    app::set_payload_fields("1.3.0", "bbbb");
    app::start_update_build();
    ASSERT_EQ(app::g_screen, app::Screen::Running) << app::g_form_error;
    EXPECT_EQ(app::g_run.operation, "rebuild");
    EXPECT_EQ(app::g_run.title, "Updating to " + app::build_label("1.3.0", "bbbb"));
    follow();
    EXPECT_EQ(after(engine_args(), "--operation"), "rebuild");
    EXPECT_FALSE(has(engine_args(), "--dump"));

    // Now the version itself is older, so the same call runs "update", and the title leaves out
    // the commit although the payload still has one.
    app::install().version = "1.2.0";
    app::start_update_build();
    EXPECT_EQ(app::g_run.operation, "update");
    EXPECT_EQ(app::g_run.title, "Updating to " + app::build_label("1.3.0"));
    follow();

    // No setup files: the maintenance page shows why.
    app::set_payload({});
    // The last run left its result page up. Clearing the screen first shows that the failed start
    // itself brings up the maintenance page.
    app::g_screen = app::Screen::None;
    app::start_update_build();
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_FALSE(app::g_form_error.empty());
}

} // namespace
