// The program from its command line to the game's exit code, run as a player's system runs it.
#include "app_process.h"
#include "env_scope.h"

#include "installed_ini.h"
#include "json_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using app_test::Result;
using app_test::Vars;

// Base of the start-up tests. A test writes files below `tmp`, runs the real program through run
// or run_program, then judges it by its exit code, its session log and the files it left. `base`
// is the user base handed to the program, so its state stays inside the temporary folder.
class AppStart : public ::testing::Test {
protected:
    olvane_test::TempDir tmp;
    // Initialised from `tmp`, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    fs::path base = tmp.path / "base";

    fs::path logs() const { return base / "VantorOlvane" / "logs"; }
    // Where the program looks for an install when no option, variable, receipt near the program,
    // marker or record names another place.
    fs::path usual_root() const { return base / "VantorOlvane" / "app"; }

    // The program inherits this process's environment, so prepare_env must come before the start.
    // An empty `cwd` means that the test asks for no particular working folder.
    Result run(const std::vector<std::string> &args, const Vars &vars = {}, const fs::path &cwd = {}) {
        app_test::prepare_env(base, vars);
        return app_test::run_app(tmp.path, args, cwd);
    }
    // Like run, but for a program the test chooses: a copy in another folder, or a helper that
    // starts the app itself.
    Result run_program(const fs::path &program, const std::vector<std::string> &args, const Vars &vars = {}) {
        app_test::prepare_env(base, vars);
        return app_test::run_program(tmp.path, program, args);
    }
    std::string log() const { return app_test::session_err(logs()); }

    // The start-up line of the last run that wrote one.
    std::string startup_line(const std::string &text) const {
        // The search runs from the end because the log text can hold more than one start. If the
        // line has no line end yet, npos minus `at` is still a huge count and substr stops at the
        // end of the text.
        size_t at = text.rfind("[APP] Vantor Olvane ");
        if (at == std::string::npos)
            return "";
        return text.substr(at, text.find('\n', at) - at);
    }

    // A copy of the program in `folder`, so that the rules about the program's own folder can be tried.
    fs::path program_copy(const fs::path &folder) {
        // The copy keeps the program's own file name, with its suffix on Windows, and nothing is
        // copied along with it: the copy has no payload beside it until a test writes one.
        fs::create_directories(folder);
        fs::path copy = folder / olvane_test::app_path().filename();
        fs::copy_file(olvane_test::app_path(), copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    std::string text(const fs::path &path) const { return path.u8string(); }
};

// ---- options ------------------------------------------------------------------------------------

struct OptionCase {
    // One row of the table below: `what` labels a failure, `args` is the command line without the
    // program, `code` the exit code expected.
    const char *what;
    std::vector<std::string> args;
    int code;
    const char *message; // in standard error, or null
};

// Joins the fixture's run and log to the table's rows; each row is a test of its own with its own
// temporary folder.
class AppOptions : public AppStart, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(AppOptions, AcceptsOrRefuses) {
    const OptionCase &c = GetParam();
    Result result = run(c.args);
    EXPECT_EQ(result.code, c.code) << c.what << "\n" << result.err;
    // A message may go to standard error or to the session log, depending on whether the output
    // has already been moved there, so both are searched as one text. A null message leaves the
    // exit code as the sole check.
    if (c.message) {
        std::string all = result.err + log();
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << "\n" << all;
    }
}

const std::vector<std::string> k_six = {"repair", "t", "r", "d", "x", "1"};

// Code 0 means that the command line was accepted and the program ended normally. A group takes
// its values whatever they look like, so "--bogus" as the third value of "--first-setup" passes,
// while a group that is one short is refused under its own name. Values are brought into range:
// experience "2" is recorded as 1 and hd "yes" as 0. The hand-off prefix is recognised from four
// entries on; then its two handles must be different numbers, neither 0 nor all ones.
INSTANTIATE_TEST_SUITE_P(
    Table, AppOptions,
    ::testing::Values(
        OptionCase{"no arguments", {}, 0, nullptr},
        OptionCase{"unknown option", {"--bogus"}, 1, "[APP] Unknown option: --bogus\n"},
        OptionCase{"options are case-sensitive", {"--PLAY"}, 1, "[APP] Unknown option: --PLAY\n"},
        OptionCase{"--install as the last argument", {"--install"}, 1, "[APP] Unknown option: --install\n"},
        OptionCase{"--payload without its folder", {"--launcher", "--payload"}, 1, "Unknown option: --payload"},
        OptionCase{"--dump without its path", {"--dump"}, 1, "Unknown option: --dump"},
        OptionCase{"--data without its folder", {"--data"}, 1, "Unknown option: --data"},
        OptionCase{"--resume-setup with six values",
                   {"--resume-setup", "repair", "t", "r", "d", "x", "1"},
                   1,
                   "Unknown option: --resume-setup\n"},
        OptionCase{"--first-setup with two values", {"--first-setup", "0", "1"}, 1, "Unknown option: --first-setup\n"},
        OptionCase{"--first-setup Original with hd",
                   {"--first-setup", "0", "1", "dump.iso"},
                   0,
                   "first setup recorded: experience 0, hd 1"},
        OptionCase{"--first-setup Modern without hd",
                   {"--first-setup", "2", "yes", "dump.iso"},
                   0,
                   "first setup recorded: experience 1, hd 0"},
        OptionCase{"--resume-setup with seven values",
                   {"--resume-setup", "repair", "t", "r", "d", "x", "1", "0"},
                   0,
                   "setup request recorded: repair"},
        OptionCase{"a one-shot value is not an option", {"--first-setup", "0", "1", "--bogus"}, 0, nullptr},
        OptionCase{"-NS as the last argument", {"-NS"}, 0, nullptr},
        OptionCase{"-NS... skips its value", {"-NSDocumentRevisionsDebugMode", "--bogus"}, 0, nullptr},
        OptionCase{"-psn is ignored", {"-psn_0_12345"}, 0, nullptr},
        OptionCase{
            "every plain option", {"--launcher", "--play", "--updated", "--dump", "d", "--data", "x"}, 0, nullptr},
        OptionCase{"hand-off prefix with two values is an option",
                   {"--setup-handoff", "12", "13"},
                   1,
                   "Unknown option: --setup-handoff\n"},
        OptionCase{"hand-off handles that are not numbers",
                   {"--setup-handoff", "12a", "13", "root"},
                   1,
                   "[APP] The setup launcher handoff is invalid. Close the app and run setup directly.\n"},
        OptionCase{"hand-off handles that are equal",
                   {"--setup-handoff", "12", "12", "root"},
                   1,
                   "The setup launcher handoff is invalid."},
        OptionCase{
            "hand-off handle 0", {"--setup-handoff", "0", "13", "root"}, 1, "The setup launcher handoff is invalid."},
        OptionCase{"hand-off handle all ones",
                   {"--setup-handoff", "18446744073709551615", "13", "root"},
                   1,
                   "The setup launcher handoff is invalid."}));

TEST_F(AppStart, ShowsJustUpdatedAndTheUsualRoot) {
    Result result = run({"--updated"});
    ASSERT_EQ(result.code, 0) << result.err;
    // The whole line is compared, so an addition to it breaks this test. With no setup files the
    // version is empty, which leaves the bare "(v)".
    EXPECT_EQ(startup_line(log()), "[APP] Vantor Olvane 1.3.0: install " + text(usual_root()) +
                                       " (not installed), setup files none (v), just updated");
}

TEST_F(AppStart, LaterOptionWinsAndEmptyInstallFallsThrough) {
    fs::path a = tmp.path / "a", b = tmp.path / "b";
    // Both folders are valid, so the result shows the order alone: the second "--install" replaces
    // the first. The " (" in the search marks the end of the path; a folder whose name merely
    // begins the same would not match.
    ASSERT_EQ(run({"--install", text(a), "--install", text(b)}).code, 0);
    EXPECT_NE(startup_line(log()).find("install " + text(b) + " ("), std::string::npos) << log();

    // An empty "--install" counts as no choice, and the next source, VANTOR_INSTALL_DIR, decides.
    fs::path from_env = tmp.path / "from-env";
    ASSERT_EQ(run({"--install", ""}, {{"VANTOR_INSTALL_DIR", text(from_env)}}).code, 0);
    EXPECT_NE(startup_line(log()).find("install " + text(from_env) + " ("), std::string::npos) << log();
}

TEST_F(AppStart, GivenPathsAreMadeAbsolute) {
    // Just the payload folder is created. "inst-rel" stays missing, which shows that a path is
    // made absolute whether or not its folder exists.
    fs::path cwd = tmp.path / "here";
    fs::create_directories(cwd / "payload-rel");
    olvane_test::write_file(cwd / "payload-rel" / "manifest.json", "{\"version\": \"9.8.7\"}");
    ASSERT_EQ(run({"--install", "inst-rel", "--payload", "payload-rel"}, {}, cwd).code, 0);
    std::string line = startup_line(log());
    // The program reports its working folder as the system names it, links resolved, so the
    // expected paths start from the canonical form of `cwd` and not from tmp.path.
    fs::path root = fs::weakly_canonical(cwd) / "inst-rel";
    fs::path payload = fs::weakly_canonical(cwd) / "payload-rel";
    EXPECT_EQ(line, "[APP] Vantor Olvane 1.3.0: install " + text(root) + " (not installed), setup files " +
                        text(payload) + " (v9.8.7)");

    // The same relative names through the environment must give the very same line, which ties
    // both ways in to one rule.
    ASSERT_EQ(run({}, {{"VANTOR_INSTALL_DIR", "inst-rel"}, {"VANTOR_SETUP_PAYLOAD", "payload-rel"}}, cwd).code, 0);
    EXPECT_EQ(startup_line(log()), line);
}

// What copies that no longer run left in the temporary folder (an interrupted unpack's ZIP, a setup run's folder)
// goes at the next start; what a running copy has there stays.
TEST_F(AppStart, LeftoversOfEndedCopiesInTheTemporaryFolderGo) {
    const fs::path temp = tmp.path / "temp";
    fs::create_directories(temp);
    const std::string ended = "4000000001"; // no process has this id
    // The names below carry the process id right after their kind, and that id decides what may
    // go. This test's own process is certain to be alive during the run, so its id serves for the
    // folder that must stay.
    const std::string running = std::to_string(app::os::process_id());
    const fs::path zip = temp / ("VantorOlvane-payload-" + ended + ".zip");
    const fs::path scratch = temp / ("VantorOlvane-setup-" + ended + "-20261231-120000-0123456789abcdef");
    const fs::path kept = temp / ("VantorOlvane-setup-" + running + "-20261231-120000-0123456789abcdef");
    olvane_test::write_file(zip, "PK");
    olvane_test::write_file(scratch / "status.txt", "Build 3 of 9");
    olvane_test::write_file(kept / "status.txt", "Build 3 of 9");
    // The run's own temporary folder; this process keeps its own afterwards.
    const std::string folder = temp.u8string();
    int code = 0;
    {
        // Three names, because POSIX systems read TMPDIR and Windows reads TMP and TEMP. The block
        // ends before the checks, so this process has its own values back even when the ASSERT
        // below ends the test early; `code` is declared outside to outlive it.
        env_test::ScopedEnv own_temp({{"TMPDIR", folder}, {"TMP", folder}, {"TEMP", folder}});
        code = run({}, {{"TMPDIR", folder}, {"TMP", folder}, {"TEMP", folder}}).code;
    }
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(fs::exists(zip));
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_TRUE(fs::exists(kept / "status.txt"));
    // The count is the ZIP and the scratch folder. A folder counts once, however many files it
    // holds, and the one that was kept does not count.
    EXPECT_NE(log().find("[APP] removed 2 temporary leftover(s) of copies that ended"), std::string::npos) << log();
}

TEST_F(AppStart, EmptyPayloadOptionLooksUpAsIfNoneWasGiven) {
    ASSERT_EQ(run({"--payload", ""}).code, 0);
    EXPECT_NE(startup_line(log()).find("setup files none (v)"), std::string::npos) << log();
}

// A program that carries a payload, beside a home copy it would hand over to: the "--payload" option, even an
// empty one, and VANTOR_SETUP_PAYLOAD, even defined empty, keep it where it is.
class AppPlacementSkip : public AppStart {
protected:
    fs::path download = tmp.path / "download" / "VantorOlvane.exe";
    // Written by the program in the home folder when it is started, so the file's existence is the
    // proof of a hand-over.
    fs::path report = tmp.path / "report.json";
    // Uses `report`, so it must stay declared after it.
    Vars vars = {{"OLVANE_STANDIN_REPORT", text(report)}};

    // The home copy is the tests' game program, which reports its start instead of opening a
    // window. Its manifest says 9.0.0, well above the 1.3.0 that the app names in its start-up
    // line.
    void SetUp() override {
        fs::path home = base / "Programs" / "VantorOlvane";
        fs::create_directories(home);
        fs::copy_file(olvane_test::standin_path(), home / "VantorOlvane.exe");
        olvane_test::write_file(home / "payload" / "manifest.json", "{\"version\": \"9.0.0\"}\n");
        fs::create_directories(download.parent_path());
        fs::copy_file(olvane_test::bin_dir() / (std::string("olvane_payload_app") + OLVANE_EXE_SUFFIX), download);
    }
};

TEST_F(AppPlacementSkip, AnEmptyPayloadOptionKeepsTheDownloadWhereItIs) {
    // Without it the download hands over to the home copy.
    ASSERT_EQ(run_program(download, {}, vars).code, 0) << log();
    // The download does not wait for the program it hands over to: it can have ended before the
    // report is written, hence the wait of up to ten seconds.
    ASSERT_TRUE(app_test::wait_for(report, 10000)) << log();
    EXPECT_NE(log().find("[APP] handing over to the installed app: "), std::string::npos) << log();

    // The logs stay (on Windows the home copy may still hold one open): only what the next run adds counts.
    fs::remove(report);
    // The log text from here on belongs to the second run. Searching from the start would find the
    // hand-over of the first run and fail.
    size_t seen = log().size();
    ASSERT_EQ(run_program(download, {"--payload", ""}, vars).code, 0) << log();
    EXPECT_EQ(log().find("handing over", seen), std::string::npos) << log();
    EXPECT_NE(startup_line(log()).find("setup files none (v)"), std::string::npos) << log();
    // Without the half second this check could pass before a home copy that was started after all
    // had time to write its report.
    EXPECT_FALSE(app_test::wait_for(report, 500)) << "the home copy must not have been started";
}

TEST_F(AppPlacementSkip, AnEmptyPayloadVariableKeepsTheDownloadWhereItIs) {
    // putenv, because setting a variable to "" through the app's own call removes it.
    static char empty_payload[] = "VANTOR_SETUP_PAYLOAD=";
    // app_test::run_program is called directly below because the fixture's own run_program would
    // call prepare_env again, after the variable has been defined. The order is therefore prepare,
    // putenv, start.
    app_test::prepare_env(base, vars);
    // POSIX putenv keeps the pointer it is given and does not copy the text, so the array has to
    // be static and not a local that dies with the test.
    putenv(empty_payload);
    // The Windows C runtime takes "NAME=" as a request to remove the variable. The case cannot be
    // built there, and without this check the run would hand over and fail the test.
    if (!std::getenv("VANTOR_SETUP_PAYLOAD"))
        GTEST_SKIP() << "this system's C runtime cannot define a variable with an empty value";
    Result result = app_test::run_program(tmp.path, download, {});
    app::os::unset_env("VANTOR_SETUP_PAYLOAD");
    ASSERT_EQ(result.code, 0) << log();
    EXPECT_EQ(log().find("handing over"), std::string::npos) << log();
    EXPECT_FALSE(app_test::wait_for(report, 500)) << "the home copy must not have been started";
}

// ---- the install root ---------------------------------------------------------------------------

TEST_F(AppStart, ReceiptInTheFifthParentIsFoundAndInTheSixthNot) {
    fs::path top = tmp.path / "t";
    // Counted from the program's folder "bin", p5 is the first parent and p1 the fifth, with "t"
    // as the sixth. The receipt is placed first in p1 and then in "t", one step past the limit.
    fs::path folder = top / "p1" / "p2" / "p3" / "p4" / "p5" / "bin";
    fs::path program = program_copy(folder);

    // An empty object is enough to be found as a receipt. It names no game, however, which is why
    // the log also says that the installation is incomplete.
    olvane_test::write_file(top / "p1" / "installed.json", "{}");
    ASSERT_EQ(run_program(program, {}).code, 0);
    EXPECT_NE(startup_line(log()).find("install " + text(fs::canonical(top / "p1")) + " ("), std::string::npos)
        << log();
    EXPECT_NE(log().find("[APP] The installation is incomplete. Select Repair to fix it.\n"), std::string::npos);

    // The nearer receipt has to go first, or it would still be found and the sixth parent would
    // not be tried at all.
    fs::remove(top / "p1" / "installed.json");
    olvane_test::write_file(top / "installed.json", "{}");
    ASSERT_EQ(run_program(program, {}).code, 0);
    EXPECT_NE(startup_line(log()).find("install " + text(usual_root()) + " ("), std::string::npos) << log();
}

TEST_F(AppStart, PortableMarkerWinsOverTheInstallRecord) {
    // Two claims compete: the marker beside the program, which puts the install in the folder's
    // own "game", and a record in the same folder naming `other`. That one holds a receipt, so the
    // record would be usable and loses by rank alone.
    fs::path folder = tmp.path / "OneFolder";
    fs::path program = program_copy(folder);
    olvane_test::write_file(folder / ".vantor-portable", "marker\n");
    fs::path other = tmp.path / "other";
    olvane_test::write_file(other / "installed.json", "{}");
    olvane_test::write_file(folder / "install.json", "{\"install\": \"" + app::json_escaped(other) + "\"}\n");
    ASSERT_EQ(run_program(program, {}).code, 0);
    EXPECT_NE(startup_line(log()).find("install " + text(fs::canonical(folder) / "game") + " ("), std::string::npos)
        << log();
}

TEST_F(AppStart, InstallRecordCountsOnlyWithAReceipt) {
    // The folder exists and the record names it, but without installed.json inside it is passed
    // over for the usual root. Adding an empty receipt is the sole change before the second run,
    // so it is what makes the record count.
    fs::path chosen = tmp.path / "chosen";
    fs::create_directories(chosen);
    olvane_test::write_file(base / "VantorOlvane" / "install.json",
                            "{\"install\": \"" + app::json_escaped(chosen) + "\"}\n");
    ASSERT_EQ(run({}).code, 0);
    EXPECT_NE(startup_line(log()).find("install " + text(usual_root()) + " ("), std::string::npos) << log();

    olvane_test::write_file(chosen / "installed.json", "{}");
    ASSERT_EQ(run({}).code, 0);
    EXPECT_NE(startup_line(log()).find("install " + text(chosen) + " ("), std::string::npos) << log();
}

// ---- the start-up line --------------------------------------------------------------------------

TEST_F(AppStart, StartupLineNamesTheInstallAndTheSetupFiles) {
    // The two versions differ on purpose: 1.2.3 comes from the receipt and 2.0.1 from the
    // payload's manifest, so a mix-up shows. The manifest's commit does not appear in the line.
    fs::path root = tmp.path / "inst";
    fs::path payload = tmp.path / "payload";
    olvane_test::write_file(payload / "manifest.json", "{\"version\": \"2.0.1\", \"source_commit\": \"c0ffee\"}");
    app_test::write_receipt(root, tmp.path / "src", tmp.path / "data", "1.2.3");
    ASSERT_EQ(run({"--install", text(root), "--payload", text(payload)}).code, 0);
    EXPECT_EQ(startup_line(log()), "[APP] Vantor Olvane 1.3.0: install " + text(root) + " (v1.2.3), setup files " +
                                       text(payload) + " (v2.0.1)");
}

// ---- the receipt's problems ---------------------------------------------------------------------

struct ReceiptCase {
    const char *what;
    // Chooses the damage done in the switch of the test below; the numbers in the table have to
    // match its cases.
    int kind;
    const char *message; // null: nothing said, not installed
};

// One test for each row of the receipt table, with the fixture's folders and run helpers.
class AppReceipt : public AppStart, public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(AppReceipt, SaysWhyTheInstallCannotBePlayed) {
    const ReceiptCase &c = GetParam();
    fs::path root = tmp.path / "inst";
    fs::path source = tmp.path / "src", data = tmp.path / "data";
    // Every row starts from a receipt that could be played and then breaks one thing, so the
    // message can be laid to that one fault.
    app_test::write_receipt(root, source, data);
    switch (c.kind) {
    case 0: fs::create_directories(root / ".setup-transaction"); break;
    // The executable named in the receipt exists but is a folder. A check for mere existence would
    // let it through.
    case 1: {
        fs::create_directories(tmp.path / "exe-folder");
        olvane_test::write_file(root / "installed.json",
                                "{\"data\": \"" + app::json_escaped(data) + "\", \"source\": \"" +
                                    app::json_escaped(source) + "\", \"executable\": \"" +
                                    app::json_escaped(tmp.path / "exe-folder") + "\", \"version\": \"1\"}");
        break;
    }
    case 2: olvane_test::write_file(root / "installed.json", "not json at all"); break;
    case 3: fs::remove_all(source); break;
    // A folder takes the receipt's place: the name exists, yet there is no text to read. That
    // counts as not installed, without an offer to repair.
    case 4:
        fs::remove(root / "installed.json");
        fs::create_directories(root / "installed.json");
        break;
    // The same marker as in case 0, this time as a file: what counts is that the name exists, not
    // its kind.
    case 5: olvane_test::write_file(root / ".setup-transaction", ""); break;
    }
    // "--play" is asked for although nothing can be played. The run must then end with 0 as after
    // an ordinary window, and not start a game.
    Result result = run({"--install", text(root), "--play"});
    EXPECT_EQ(result.code, 0) << c.what << "\n" << result.err;
    std::string all = log();
    EXPECT_NE(startup_line(all).find("(not installed)"), std::string::npos) << c.what << "\n" << all;
    if (c.message)
        EXPECT_NE(all.find(std::string("[APP] ") + c.message + "\n"), std::string::npos) << c.what << "\n" << all;
    else
        EXPECT_EQ(all.find("Select Repair"), std::string::npos) << c.what << "\n" << all;
    // The line logged when a game starts ends in "--no-launcher", so its absence shows that none
    // was started.
    EXPECT_EQ(all.find("--no-launcher"), std::string::npos) << c.what;
}

// Kinds 0 and 5 share a message, as do 1 and 2. The last row has none, which makes the test check
// that the word Repair does not come up.
INSTANTIATE_TEST_SUITE_P(
    Table, AppReceipt,
    ::testing::Values(
        ReceiptCase{"interrupted update, folder", 0,
                    "An update was interrupted. Select Repair to recover the installation."},
        ReceiptCase{"interrupted update, file", 5,
                    "An update was interrupted. Select Repair to recover the installation."},
        ReceiptCase{"executable is a folder", 1, "The installation is incomplete. Select Repair to fix it."},
        ReceiptCase{"receipt that does not parse", 2, "The installation is incomplete. Select Repair to fix it."},
        ReceiptCase{"source folder missing", 3, "The installed game folder is missing. Select Repair to fix it."},
        ReceiptCase{"receipt that cannot be read", 4, nullptr}));

// ---- play -----------------------------------------------------------------------------------------

TEST_F(AppStart, PlayStartsTheGameAndPassesItsExitCodeThrough) {
    fs::path root = tmp.path / "inst", source = tmp.path / "src", data = tmp.path / "data";
    // No executable is passed, so the receipt names the tests' game program. It writes what it saw
    // of its start into `report`.
    app_test::write_receipt(root, source, data);
    fs::path report = tmp.path / "report.json";
    // The code 3 is chosen because it is neither 0 nor 1, the codes that the app itself ends with
    // in these tests. The lock variable tells the game which file to try to lock.
    Result result = run({"--install", text(root), "--play"}, {{"OLVANE_STANDIN_REPORT", text(report)},
                                                              {"OLVANE_STANDIN_EXIT", "3"},
                                                              {"OLVANE_STANDIN_LOCK", text(root / "play.lock")}});
    EXPECT_EQ(result.code, 3) << result.err;
    std::string all = log();
    EXPECT_NE(all.find("[APP] starting " + text(olvane_test::standin_path()) + " --no-launcher\n"), std::string::npos)
        << all;
    EXPECT_NE(all.find("[APP] the game ended (exit 3)\n"), std::string::npos) << all;

    // The report is flat JSON whose values are read as text, numbers included. An argc of 2 is the
    // program's name and "--no-launcher", so nothing else was passed on.
    auto seen = app::json_values(olvane_test::read_file(report));
    EXPECT_EQ(seen["argc"], "2");
    EXPECT_EQ(seen["arg1"], "--no-launcher");
    std::string cwd = seen["cwd"];
    // A closing separator would give the path one more, empty element, and the comparison with
    // `source` would fail for the same folder.
    while (!cwd.empty() && (cwd.back() == '/' || cwd.back() == '\\'))
        cwd.pop_back();
    EXPECT_EQ(fs::u8path(cwd).lexically_normal(), source.lexically_normal());
    EXPECT_EQ(seen["lock"], "busy"); // the app holds play.lock while the game runs
    // The report numbers its entries env0, env1 and so on, with the count under "env". Whole
    // "NAME=value" entries are then compared, so a variable with a longer value does not match.
    std::vector<std::string> env;
    for (int i = 0; i < std::stoi(seen["env"]); ++i)
        env.push_back(seen["env" + std::to_string(i)]);
    auto has = [&](const std::string &entry) { return std::find(env.begin(), env.end(), entry) != env.end(); };
    // The game learns its folders from these variables. Both log variables point into the game
    // folder and not to the app's own logs below the user base.
    EXPECT_TRUE(has("VANTOR_DATA=" + text(data)));
    EXPECT_TRUE(has("VANTOR_INSTALL_DIR=" + text(root)));
    EXPECT_TRUE(has("VANTOR_GAME_LOG_DIR=" + text(source / "logs")));
    EXPECT_TRUE(has("VANTOR_LOG_DIR=" + text(source / "logs")));
    // The settings file shared with the game was written beside its data.
    EXPECT_TRUE(fs::is_regular_file(data / "settings.ini"));
}

TEST_F(AppStart, SecondStartIsRefusedWhileTheGameRuns) {
    fs::path root = tmp.path / "inst";
    app_test::write_receipt(root, tmp.path / "src", tmp.path / "data");
    fs::path report = tmp.path / "report.json";
    // The game sleeps four seconds, which has to be long enough for the whole second start to fall
    // inside it.
    app_test::prepare_env(
        base,
        {{"OLVANE_STANDIN_REPORT", text(report)}, {"OLVANE_STANDIN_SLEEP_MS", "4000"}, {"OLVANE_STANDIN_EXIT", "0"}});
    // Started directly, because run returns when the program has ended and here two of them must
    // overlap. The Process is kept so that its end can be waited for.
    app::os::Process first;
    std::string error;
    ASSERT_TRUE(
        app::os::start({text(olvane_test::app_path()), "--install", text(root), "--play"}, nullptr, &first, &error))
        << error;
    // The report shows that the first game is up and the app therefore holds the lock. Without
    // this wait the second start could win the race and play.
    ASSERT_TRUE(app_test::wait_for(report, 30000)) << log();

    // This changes the environment of the test process, but the first app already has its own copy
    // and keeps its sleep.
    Result second = run({"--install", text(root), "--play"});
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(log().find("[APP] The game or an update is already running.\n"), std::string::npos) << log();
    // The refused start must not disturb the first one, which still ends with the game's 0.
    // Waiting here also makes sure that the lock is free for the last run.
    EXPECT_EQ(app::os::wait(first), 0);

    // Once the game has ended the lock is free again.
    fs::remove(report);
    EXPECT_EQ(run({"--install", text(root), "--play"}, {{"OLVANE_STANDIN_REPORT", text(report)}}).code, 0);
    EXPECT_TRUE(fs::exists(report));
}

// The game's end is the app's, however it ends: a crash keeps its code and is logged as the system writes it.
TEST_F(AppStart, AGameThatCrashesEndsTheAppWithItsCode) {
    struct Case {
        const char *step;
        int code;
        const char *logged;
    };
    // On Windows the code is the 32-bit status read as a signed number: 0xC0000005 is 3221225477,
    // and less 4294967296 that is -1073741819. Elsewhere a signal ends as 128 plus its number, as
    // in a shell: 11 gives 139 and 9 gives 137.
    const std::vector<Case> cases = app_test::windows_build()
                                        ? std::vector<Case>{{"exit -1073741819", -1073741819, "0xC0000005"}}
                                        : std::vector<Case>{{"signal 11", 139, "139"}, {"signal 9", 137, "137"}};
    fs::path root = tmp.path / "inst";
    app_test::write_receipt(root, tmp.path / "src", tmp.path / "data");
    for (const Case &c : cases) {
        // Rewritten for each row: the plan tells the tests' game program how to end.
        olvane_test::write_file(tmp.path / "plan.txt", std::string(c.step) + "\n");
        Result result =
            run({"--install", text(root), "--play"}, {{"OLVANE_STANDIN_PLAN", text(tmp.path / "plan.txt")}});
        EXPECT_EQ(result.code, c.code) << result.err;
        EXPECT_NE(log().find(std::string("[APP] the game ended (exit ") + c.logged + ")\n"), std::string::npos)
            << log();
    }
    // prepare_env sets the variables in this process, where they outlast the test. A plan left
    // behind could make the game of a later test crash.
    app::os::unset_env("OLVANE_STANDIN_PLAN");
}

// Spaces, letters beyond ASCII and the characters a command interpreter would act on (% & !) in the install's path,
// its game folder and the game's own name: nothing of them is read as anything but a name.
TEST_F(AppStart, PlayFromAnInstallWhosePathHoldsAnyCharacters) {
    // PATH and OS are names a command interpreter may well know, so an expansion would change the
    // path and the game would not be found. The "!x!" does the same where delayed expansion is on,
    // and the lone % and & catch wrong quoting.
    const fs::path folder = tmp / "M\xc3\xa9in Spi\xc3\xabl 100% & Co! %PATH% !x!";
    const fs::path root = folder / "inst", source = folder / "g\xc3\xa4me & %OS%", data = folder / "d\xc3\xa4ta !x!";
    fs::create_directories(source);
    // The odd characters are in the program's file name as well, because it takes another way
    // through the start than the folders do.
    const fs::path game = source / ("V\xc3\xa0ntor 50% & !go!" + std::string(OLVANE_EXE_SUFFIX));
    fs::copy_file(olvane_test::standin_path(), game);
    app_test::write_receipt(root, source, data, "1.2.3", game);
    fs::path report = tmp.path / "report.json";
    // The folder is named through the environment: the test's own command script would expand the % in it.
    Result result = run(
        {"--play"},
        {{"VANTOR_INSTALL_DIR", text(root)}, {"OLVANE_STANDIN_REPORT", text(report)}, {"OLVANE_STANDIN_EXIT", "3"}});
    EXPECT_EQ(result.code, 3) << result.err << log();
    auto seen = app::json_values(olvane_test::read_file(report));
    EXPECT_EQ(seen["arg1"], "--no-launcher");
    std::string cwd = seen["cwd"];
    while (!cwd.empty() && (cwd.back() == '/' || cwd.back() == '\\'))
        cwd.pop_back();
    // `equivalent` asks the system whether both names lead to the same folder, so a different
    // spelling of the accented letters does not matter. With `ec` a missing folder gives false
    // instead of an exception.
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(fs::u8path(cwd), source, ec)) << cwd;
    EXPECT_NE(log().find("[APP] starting " + text(game) + " --no-launcher\n"), std::string::npos) << log();
    EXPECT_TRUE(fs::is_regular_file(data / "settings.ini"));
}

// Windows starts no program from a path longer than 260 characters, nor one in such a folder (a one-folder install
// moved deep gets there): the game then starts through the short form of its paths, and where even that is too long
// the player is told what to do about it, not to select Repair.
TEST_F(AppStart, AGameDeepInFoldersStartsOrSaysItsPathIsTooLong) {
    // A row describes the depth, which part lies deep, and the refusal expected. With its
    // separator a folder adds 41 characters: 7 of them make 287, just past 260, and 34 make 1394.
    struct Case {
        int depth;           // folders of 40 characters above the game
        bool deep_source;    // the game's working folder is that deep too, else only its program
        const char *refusal; // on Windows, where the short form is too long as well; null: it plays
    } cases[] = {
        {7, true, nullptr},
        {34, false,
         "[APP] The game could not be started. Its path is too long for Windows. Move the install to a "
         "shorter folder, such as C:\\Games.\n"},
        {34, true,
         "[APP] The game's folder cannot be used. Its path is too long for Windows. Move the install to a "
         "shorter folder, such as C:\\Games.\n"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Wine 8 starts a program named by its short path only now and then: there only the refusals are tried.
        if (std::getenv("WINEPREFIX") && !c.refusal)
            continue;
        // The number keeps the rows apart, so that a report or a receipt of one row cannot be
        // taken for that of the next.
        const std::string name = std::to_string(++n);
        fs::path folder = tmp.path / ("deep" + name);
        // Counting from 10 keeps the number at two digits up to the last folder, 43, and so each
        // name at exactly 40 characters.
        for (int i = 0; i < c.depth; ++i)
            folder /= "a folder with a rather long name, no. " + std::to_string(10 + i);
        fs::create_directories(folder);
        const fs::path game = folder / ("VantorGame" + std::string(OLVANE_EXE_SUFFIX));
        fs::copy_file(olvane_test::standin_path(), game);
        const fs::path root = tmp.path / ("inst" + name);
        // The receipt lies in a short path in every row. In the second one the working folder is
        // short too, so that the program's own path is the one thing left to refuse.
        app_test::write_receipt(root, c.deep_source ? folder : tmp.path / "src", tmp.path / "data", "1.2.3", game);
        fs::path report = tmp.path / ("report" + name + ".json");
        Result result = run({"--install", text(root), "--play"},
                            {{"OLVANE_STANDIN_REPORT", text(report)}, {"OLVANE_STANDIN_EXIT", "3"}});
        // Outside Windows the limit does not apply, and the rows with a refusal play as well.
        const bool plays = !app_test::windows_build() || !c.refusal;
        // Refused at start-up, the install is not playable: the window opens, and the script closes it.
        EXPECT_EQ(result.code, plays ? 3 : c.deep_source ? 0 : 1) << name << ": " << result.err << log();
        EXPECT_EQ(fs::exists(report), plays) << name;
        if (!plays) {
            EXPECT_NE(log().find(c.refusal), std::string::npos) << log();
        }
    }
}

// A parent that ignores SIGCHLD (some shells and service managers do) would have the system reap the game itself, and
// its exit code would read as 4: start-up puts the signal back to its default.
TEST_F(AppStart, PlayUnderAParentThatIgnoresChildSignalsKeepsTheGamesCode) {
    if (app_test::windows_build())
        GTEST_SKIP() << "SIGCHLD is a POSIX matter";
    fs::path root = tmp.path / "inst";
    app_test::write_receipt(root, tmp.path / "src", tmp.path / "data");
    // The helper takes the situation as its first argument and the command to start after it. It
    // must hand on the app's exit code, since that is what `result` holds here.
    Result result = run_program(olvane_test::bin_dir() / "signal_probe",
                                {"ignoring-sigchld", text(olvane_test::app_path()), "--install", text(root), "--play"},
                                {{"OLVANE_STANDIN_EXIT", "3"}});
    EXPECT_EQ(result.code, 3) << result.err;
    EXPECT_NE(log().find("[APP] the game ended (exit 3)\n"), std::string::npos) << log();
}

TEST_F(AppStart, NoLockIsTakenBeforeTheRootExists) {
    // The folder is named but does not exist. Taking the lock must not fail the start, nor leave a
    // lock file in a place where nothing is installed.
    fs::path root = tmp.path / "not-yet";
    ASSERT_EQ(run({"--install", text(root)}).code, 0);
    EXPECT_FALSE(fs::exists(root / "play.lock"));
}

TEST_F(AppStart, SkipSettingGoesStraightToTheGameUnlessAModRecoveryWaits) {
    fs::path root = tmp.path / "inst", data = tmp.path / "data";
    app_test::write_receipt(root, tmp.path / "src", data);
    // The setting is read from the settings file beside the install's data, so the program has to
    // load the receipt before it can decide whether to show the window.
    olvane_test::write_file(data / "settings.ini", "[launcher]\nskip = true\n");
    fs::path report = tmp.path / "report.json";
    Vars vars = {{"OLVANE_STANDIN_REPORT", text(report)}, {"OLVANE_STANDIN_EXIT", "7"}};
    // No "--play" is given: the game's 7 as the exit code shows that the setting alone led to it.
    EXPECT_EQ(run({"--install", text(root)}, vars).code, 7) << log();
    EXPECT_TRUE(fs::exists(report));

    fs::remove(report);
    // Same setting, same command line; the unfinished journal in the data folder is the one
    // change. The code is now 0, from the window, and no longer the game's 7.
    olvane_test::write_file(data / "mod-manager" / "journal.json", "{}");
    EXPECT_EQ(run({"--install", text(root)}, vars).code, 0) << log();
    EXPECT_FALSE(fs::exists(report)) << "the window must come first while a mod recovery waits";
    // "--play" still plays: nothing forces the window.
    EXPECT_EQ(run({"--install", text(root), "--play"}, vars).code, 7) << log();
    // "--updated" always shows it.
    fs::remove(report);
    // "--updated" wins over "--play" and over the skip setting together.
    EXPECT_EQ(run({"--install", text(root), "--play", "--updated"}, vars).code, 0) << log();
    EXPECT_FALSE(fs::exists(report));
}

TEST_F(AppStart, PlayWithNothingInstalledOpensTheWindow) {
    // Asking to play without an install is no error: the code is 0, and no game start is logged.
    Result result = run({"--play"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(log().find("--no-launcher"), std::string::npos);
}

TEST_F(AppStart, RelativeSettingsPathIsPinnedBeforeTheWorkingFolderChanges) {
    fs::path root = tmp.path / "inst", cwd = tmp.path / "start-here";
    fs::create_directories(cwd);
    app_test::write_receipt(root, tmp.path / "src", tmp.path / "data");
    // The app starts in `cwd`, but loading the receipt moves the working folder into the game's.
    // The three checks cover the places the file could land in: where it belongs, in the game's
    // folder, and at the default place beside the data.
    ASSERT_EQ(run({"--install", text(root), "--play"}, {{"OLVANE_SETTINGS", "mine.ini"}}, cwd).code, 0) << log();
    EXPECT_TRUE(fs::is_regular_file(cwd / "mine.ini"));
    EXPECT_FALSE(fs::exists(tmp.path / "src" / "mine.ini"));
    EXPECT_FALSE(fs::exists(tmp.path / "data" / "settings.ini"));

    // "none" in any case: the catalogue's defaults and no file at all.
    ASSERT_EQ(run({"--install", text(root), "--play"}, {{"OLVANE_SETTINGS", "NONE"}}, cwd).code, 0) << log();
    EXPECT_FALSE(fs::exists(tmp.path / "data" / "settings.ini"));
    // If "NONE" were treated as a relative path like "mine.ini" above, a file of that name would
    // appear here.
    EXPECT_FALSE(fs::exists(cwd / "NONE"));
}

// ---- a copy that runs from its own payload ---------------------------------------------------------

TEST_F(AppStart, BundledCopyClearsUpdateLeftoversAndNotesItsPlace) {
    fs::path home = tmp.path / "Home";
    fs::path program = program_copy(home);
    // Done once the copy has created the folder. The program notes its place in canonical form, so
    // the expected text has to be built from that form too.
    home = fs::canonical(home);
    // The payload beside the program is what makes this copy a bundled one; without it neither the
    // clean-up nor the note below would be expected.
    olvane_test::write_file(home / "payload" / "manifest.json", "{\"version\": \"1.3.0\"}");
    // Three kinds of leftover are laid out: the former program and the former payload, both ending
    // in ".old", and the staging folder ".update". The payload in use has nearly the same name as
    // one of them and must survive.
    fs::path old_program = home / program.filename();
    old_program += ".old";
    olvane_test::write_file(old_program, "old");
    olvane_test::write_file(home / "payload.old" / "manifest.json", "{}");
    olvane_test::write_file(home / ".update" / "payload" / "x", "staged");
    fs::path root = tmp.path / "inst";
    app_test::write_receipt(root, tmp.path / "src", tmp.path / "data");

    ASSERT_EQ(run_program(program, {"--install", text(root)}).code, 0);
    EXPECT_FALSE(fs::exists(old_program));
    EXPECT_FALSE(fs::exists(home / "payload.old"));
    EXPECT_FALSE(fs::exists(home / ".update"));
    EXPECT_TRUE(fs::exists(home / "payload" / "manifest.json"));
    EXPECT_NE(log().find("[APP] update: removed the previous app\n"), std::string::npos) << log();
    std::string me = text(home / program.filename());
    // The note is the program's path and a Windows line end, on other systems as well, since the
    // bytes are compared as they are.
    EXPECT_EQ(olvane_test::read_file(root / "app-location.txt"), me + "\r\n");

    // A note that already names the program is left as it is.
    olvane_test::write_file(root / "app-location.txt", me + "\r\nkept\r\n");
    ASSERT_EQ(run_program(program, {"--install", text(root)}).code, 0);
    EXPECT_EQ(olvane_test::read_file(root / "app-location.txt"), me + "\r\nkept\r\n");

    // A development copy (no payload beside it) notes nothing.
    fs::remove(root / "app-location.txt");
    // run starts the program where it was built and not the copy in `home`. The note was removed
    // first, so its absence now means that this run wrote none.
    ASSERT_EQ(run({"--install", text(root)}).code, 0);
    EXPECT_FALSE(fs::exists(root / "app-location.txt"));
}

// ---- a moved one-folder install -----------------------------------------------------------------

class AppMovedFolder : public AppStart {
protected:
    // The place the receipt still names. The set-up creates nothing there, as after a real move.
    fs::path old_folder = tmp.path / "Old" / "VantorOlvane";
    fs::path folder = tmp.path / "New" / "VantorOlvane";
    fs::path program;
    // Kept as written, so that a test can compare the file byte for byte.
    std::string receipt;

    // program_copy creates the new folder, so it has to run before fs::canonical, which needs an
    // existing path. The marker then makes it a one-folder install, while receipt and wrapper
    // record both still name the old place.
    void SetUp() override {
        program = program_copy(folder);
        folder = fs::canonical(folder);
        olvane_test::write_file(folder / ".vantor-portable", "marker\n");
        fs::create_directories(folder / "data");
        fs::path old_source = old_folder / "game" / "versions" / "1.2.3";
        // "gamer" begins like the "game" folder, but it is not part of the install and must not be
        // rewritten.
        receipt = "{\"data\": \"" + app::json_escaped(old_folder / "data") + "\", \"source\": \"" +
                  app::json_escaped(old_source) + "\", \"executable\": \"" +
                  app::json_escaped(old_source / "bin" / "game.exe") + "\", \"other\": \"" +
                  app::json_escaped(old_folder / "gamer" / "x") + "\", \"version\": \"1.2.3\"}\n";
        olvane_test::write_file(folder / "game" / "installed.json", receipt);
        // Written with the app's own writer, so the record has the encoding that its reader
        // expects.
        olvane_test::write_file(
            folder / "game" / "installed.ini",
            app::installed_ini_text(old_source, old_folder / "data", old_source / "bin" / "game.exe"));
    }
};

TEST_F(AppMovedFolder, ReceiptAndWrapperRecordFollowTheFolder) {
    fs::path new_source = folder / "game" / "versions" / "1.2.3";
    // The game has to exist at its new place before the start: the receipt is moved over when the
    // program it would then name is there.
    olvane_test::write_file(new_source / "bin" / "game.exe", "game");
    // A build cache holds the absolute paths of the old place. It is expected to go along with the
    // rewrite.
    olvane_test::write_file(new_source / "bin" / "CMakeCache.txt", "old cache");
    ASSERT_EQ(run_program(program, {}).code, 0);

    auto now = app::json_values(olvane_test::read_file(folder / "game" / "installed.json"));
    EXPECT_EQ(now["data"], text(folder / "data"));
    EXPECT_EQ(now["source"], text(new_source));
    EXPECT_EQ(now["executable"], text(new_source / "bin" / "game.exe"));
    EXPECT_EQ(now["other"], text(old_folder / "gamer" / "x")) << "a longer folder name is left alone";
    auto ini = app::read_installed_ini(olvane_test::read_file(folder / "game" / "installed.ini"));
    EXPECT_EQ(ini["source"], text(new_source));
    EXPECT_EQ(ini["data"], text(folder / "data"));
    EXPECT_EQ(ini["executable"], text(new_source / "bin" / "game.exe"));
    EXPECT_FALSE(fs::exists(new_source / "bin" / "CMakeCache.txt"));
    // The ".moving" names must not be left beside the finished files.
    EXPECT_FALSE(fs::exists(folder / "game" / "installed.json.moving"));
    EXPECT_FALSE(fs::exists(folder / "game" / "installed.ini.moving"));
    EXPECT_NE(log().find("[APP] the folder was moved from " + text(old_folder) + ": its receipt now names " +
                         text(folder) + "\n"),
              std::string::npos)
        << log();
}

TEST_F(AppMovedFolder, ReceiptStaysByteIdenticalWhenTheNewGameIsMissing) {
    // The game is not created in the new folder here. Both files must stay as they are, so the
    // wrapper record is read before the run; the receipt's text is already kept by the fixture.
    std::string ini = olvane_test::read_file(folder / "game" / "installed.ini");
    ASSERT_EQ(run_program(program, {}).code, 0);
    EXPECT_EQ(olvane_test::read_file(folder / "game" / "installed.json"), receipt);
    EXPECT_EQ(olvane_test::read_file(folder / "game" / "installed.ini"), ini);
    std::string all = log();
    EXPECT_NE(all.find("[APP] the folder moved, but " +
                       text(folder / "game" / "versions" / "1.2.3" / "bin" / "game.exe") +
                       " is not there; the receipt is left as it is\n"),
              std::string::npos)
        << all;
    // With the receipt still naming the old place the install cannot be played, and the player is
    // offered a repair instead of a start that fails.
    EXPECT_NE(all.find("[APP] The installation is incomplete. Select Repair to fix it.\n"), std::string::npos);
}

TEST_F(AppMovedFolder, GameLinkIsPointedAtThisFoldersDump) {
    if (app_test::windows_build())
        GTEST_SKIP() << "Wine cannot make NTFS junctions; the Linux build covers this with symbolic links";
    fs::path new_source = folder / "game" / "versions" / "1.2.3";
    olvane_test::write_file(new_source / "bin" / "game.exe", "game");
    // Both dumps exist and differ in content. The link therefore still works after the move, and
    // the program has to notice that it leads out of the folder, not that it is broken.
    olvane_test::write_file(folder / "data" / "extracted" / "default.xbe", "xbe");
    olvane_test::write_file(old_folder / "data" / "extracted" / "default.xbe", "old xbe");
    fs::create_directory_symlink(old_folder / "data" / "extracted", new_source / "game");
    ASSERT_EQ(run_program(program, {}).code, 0);
    // The link itself is replaced. Following it to delete or write would reach the old dump, which
    // the check after these two guards.
    EXPECT_TRUE(fs::is_symlink(new_source / "game"));
    EXPECT_EQ(fs::canonical(new_source / "game"), fs::canonical(folder / "data" / "extracted"));
    EXPECT_TRUE(fs::exists(old_folder / "data" / "extracted" / "default.xbe")) << "the old dump is never touched";
    EXPECT_NE(
        log().find("[APP] the game's link to the dump now points at " + text(folder / "data" / "extracted") + "\n"),
        std::string::npos)
        << log();
}

// ---- the session log ------------------------------------------------------------------------------

TEST_F(AppStart, KeepsTheNineNewestOlderLogs) {
    fs::create_directories(logs());
    // Twelve sessions, 10 to 21, with an error log each. The names carry the time, so name order
    // is age order.
    for (int i = 10; i < 22; ++i) {
        std::string name = "play-20200101-0000" + std::to_string(i) + ".log";
        olvane_test::write_file(logs() / name, "out");
        olvane_test::write_file(logs() / (name + ".err"), "err");
    }
    // Older than the rest, but none of the three is a session: an error log without its log, a
    // name without the ending, and a setup log. They must be neither removed nor counted among the
    // nine.
    olvane_test::write_file(logs() / "play-20190101-000000.log.err", "orphan");
    olvane_test::write_file(logs() / "play-notes.txt", "notes");
    olvane_test::write_file(logs() / "setup-20190101.log", "setup");
    ASSERT_EQ(run({}).code, 0);

    // Twelve less nine leaves the three oldest, 10 to 12, to go. The error log has to go with its
    // log, or orphans would pile up.
    for (int i = 10; i < 13; ++i) {
        std::string name = "play-20200101-0000" + std::to_string(i) + ".log";
        EXPECT_FALSE(fs::exists(logs() / name)) << name;
        EXPECT_FALSE(fs::exists(logs() / (name + ".err"))) << name;
    }
    for (int i = 13; i < 22; ++i) {
        std::string name = "play-20200101-0000" + std::to_string(i) + ".log";
        EXPECT_TRUE(fs::exists(logs() / name)) << name;
        EXPECT_TRUE(fs::exists(logs() / (name + ".err"))) << name;
    }
    EXPECT_TRUE(fs::exists(logs() / "play-20190101-000000.log.err"));
    EXPECT_TRUE(fs::exists(logs() / "play-notes.txt"));
    EXPECT_TRUE(fs::exists(logs() / "setup-20190101.log"));
    int sessions = 0;
    for (const auto &entry : fs::directory_iterator(logs())) {
        std::string name = entry.path().filename().u8string();
        // More than nine characters means that something stands between "play-" and ".log". The
        // length is tested first, so that size minus 4 cannot wrap round on a short name. Error
        // logs end in ".err" and are not counted; nine kept and the run's own make ten.
        sessions +=
            name.size() > 9 && name.compare(0, 5, "play-") == 0 && name.compare(name.size() - 4, 4, ".log") == 0;
    }
    EXPECT_EQ(sessions, 10);
}

TEST_F(AppStart, UncreatableLogFolderLeavesTheOutputWhereItWas) {
    // A file stands where the log folder's parent should be, so the folder cannot be created on
    // any system, whatever rights the user has.
    olvane_test::write_file(tmp.path / "blocked", "a file in the way");
    Result result = run({}, {{"VANTOR_LOG_DIR", text(tmp.path / "blocked" / "logs")}});
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.err.find("[APP] Vantor Olvane 1.3.0: install "), std::string::npos) << result.err;
    // Nor does the program fall back to the usual log folder: the start-up line went to standard
    // error, and the run still ended with 0.
    EXPECT_FALSE(fs::exists(logs()));
}

} // namespace
