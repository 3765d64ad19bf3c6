// The save importer runner: result.ini's rules, and check and apply runs against the stand-in playing the importer.
#include "runners_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace runners_test;

const std::string k_token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// succeeded stands for the child's exit code being 0; no process runs here.
pcui::SaveImportView result_of(const std::string &text, bool succeeded = true) {
    return pcui::save_import_result(pcui::save_import_result_text(text), succeeded);
}

// A token is dropped when it is a character short or has a capital letter, while the count stays.
// The count is held between 0 and 256: -3 gives 0, 300 and a number too large for an int give 256,
// "12abc" gives 12 and "many" gives 0. With status done or a failed run the token is empty and the
// count 0.
TEST(SaveImportResult, APreviewKeepsAValidTokenAndALimitedCount) {
    struct Case {
        std::string token;
        std::string count;
        bool succeeded;
        std::string status;
        std::string want_token;
        int want_count;
    } cases[] = {
        {k_token, "2", true, "preview", k_token, 2},
        {k_token.substr(1), "2", true, "preview", "", 2},
        {"A" + k_token.substr(1), "2", true, "preview", "", 2},
        {k_token, "300", true, "preview", k_token, 256},
        {k_token, "-3", true, "preview", k_token, 0},
        {k_token, "many", true, "preview", k_token, 0},
        {k_token, "12abc", true, "preview", k_token, 12},
        {k_token, "99999999999999999999", true, "preview", k_token, 256},
        {k_token, "2", true, "done", "", 0},
        {k_token, "2", false, "preview", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token + " " + c.count + " " + c.status);
        pcui::SaveImportView view = result_of("[import]\r\nmessage=Found saves\r\nstatus=" + c.status +
                                                  "\r\ntoken=" + c.token + "\r\ncount=" + c.count + "\r\n",
                                              c.succeeded);
        EXPECT_EQ(view.status, "Found saves");
        EXPECT_EQ(view.token, c.want_token);
        EXPECT_EQ(view.count, c.want_count);
        EXPECT_EQ(view.failed, !c.succeeded);
    }
}

TEST(SaveImportResult, ProfilesRunFromZeroToTheFirstGap) {
    // Rows follow the numbers, not the order in the text: 0 and 1 are taken, 2 is missing, so 3 is
    // left out.
    pcui::SaveImportView view = result_of("[profile.1]\nname=Two\n[profile.0]\nname=One\nplatform=Xbox\naction=new\n"
                                          "[profile.3]\nname=Four\n");
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].name, "One");
    EXPECT_EQ(view.rows[0].platform, "Xbox");
    EXPECT_EQ(view.rows[0].action, "new");
    EXPECT_EQ(view.rows[1].name, "Two");
    EXPECT_EQ(view.rows[1].platform, "");
    EXPECT_EQ(view.status, "The save importer stopped without a result. Check the launcher log and try again.");
    EXPECT_TRUE(view.failed) << "no message is a failure, even with exit code 0; its rows still show";
}

TEST(SaveImportResult, KeysAreTakenAsWrittenAndALongLineEndsTheRead) {
    pcui::SaveImportView spaced = result_of("[import]\nmessage = Spaced\n");
    EXPECT_TRUE(spaced.failed);
    // Here a line over 8192 characters ends the read and keeps what came before, while
    // projection_text empties everything.
    pcui::IniSections ini = pcui::save_import_result_text("[import]\nmessage=kept\n" + std::string(8193, 'x') +
                                                          "\n[profile.0]\nname=lost\n");
    EXPECT_EQ(ini["import"]["message"], "kept");
    EXPECT_EQ(ini.count("profile.0"), 0u);
    EXPECT_EQ(pcui::save_import_result_text("k=" + std::string(8190, 'v'))[""]["k"].size(), 8190u);
}

class SaveImport : public Runner {
protected:
    fs::path saves = data / "save";
    // The space, backslash and quotes test how arguments are quoted: this text must reach the
    // child unchanged as args[3].
    std::string source_text = utf8(dir / "exports") + "\\my \"saves\\";

    // The importer writes its result to the --report path and records what it was given.
    void importer(const std::string &result, int code = 0) {
        // The plan turns \n into a line end, so result must carry it as a backslash and an n to
        // stay on one plan line. The report step records the arguments that reported_args reads.
        steps("report " + in_plan(report) + "\nwrite {opt:--report} " + result + "\nexit " + std::to_string(code) +
              "\n");
    }
};

TEST_F(SaveImport, ACheckThenAnApplyPassTheTokenBack) {
    importer("[import]\\nmessage=2 profiles can be imported\\nstatus=preview\\ntoken=" + k_token +
             "\\ncount=2\\n[profile.0]\\nname=Ann\\nplatform=PS2\\naction=new\\n");
    // After the source come include options, force and apply. An apply without a token from an
    // earlier check is refused.
    EXPECT_FALSE(pcui::save_import_start(source_text, true, true, true)) << "no check yet";
    ASSERT_TRUE(pcui::save_import_start(source_text, true, true, false));
    EXPECT_TRUE(pcui::save_import_busy());
    EXPECT_EQ(pcui::save_import_view().status, "Checking saves...");
    EXPECT_FALSE(pcui::save_import_start(source_text, false, false, false)) << "one import at a time";
    pcui::save_import_clear();
    EXPECT_EQ(pcui::save_import_view().status, "Checking saves...") << "not cleared while running";

    // The message is logged when the poll reads the result, so stderr is captured around the wait.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(finish_import());
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("[SAVE-IMPORT] 2 profiles can be imported"), std::string::npos) << logged;

    std::vector<std::string> args = reported_args();
    // Eight fixed arguments, counting the program, then one for each of the three flags; --dry-run
    // marks the check.
    ASSERT_EQ(args.size(), 11u);
    EXPECT_EQ(args[0], utf8(olvane_test::standin_path()));
    EXPECT_EQ(args[1], "-B");
    EXPECT_EQ(args[2], (fs::current_path() / "scripts/save-import.py").u8string());
    EXPECT_EQ(args[3], source_text);
    EXPECT_EQ(args[4], "--save-dir");
    EXPECT_EQ(args[5], utf8(saves));
    EXPECT_EQ(args[6], "--report");
    fs::path job = fs::u8path(args[7]).parent_path();
    EXPECT_EQ(fs::u8path(args[7]).filename(), "result.ini");
    EXPECT_EQ(job.filename().u8string().rfind("vantor-save-import-" + std::to_string(app::os::process_id()) + "-", 0),
              0u);
    EXPECT_FALSE(fs::exists(job)) << "the job folder goes once read";
    EXPECT_EQ(args[8], "--include-options");
    EXPECT_EQ(args[9], "--force");
    EXPECT_EQ(args[10], "--dry-run");

    const pcui::SaveImportView &view = pcui::save_import_view();
    EXPECT_EQ(view.token, k_token);
    EXPECT_EQ(view.count, 2);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].name, "Ann");
    EXPECT_FALSE(view.failed);

    importer("[import]\\nmessage=The saves changed since the check.\\nstatus=error\\n", 1);
    ASSERT_TRUE(pcui::save_import_start(source_text, false, false, true));
    EXPECT_EQ(pcui::save_import_view().status, "Importing saves...");
    // The start clears the token from the view, but the child still gets it, as args[9] shows
    // below.
    EXPECT_EQ(pcui::save_import_view().token, "") << "the view is reset on start";
    ASSERT_TRUE(finish_import());
    args = reported_args();
    // An apply sends --expect and the token in place of --dry-run, and both options are off here:
    // eight and two make ten.
    ASSERT_EQ(args.size(), 10u);
    EXPECT_EQ(args[8], "--expect");
    EXPECT_EQ(args[9], k_token);
    EXPECT_EQ(pcui::save_import_view().status, "The saves changed since the check.");
    EXPECT_TRUE(pcui::save_import_view().failed);
    EXPECT_EQ(pcui::save_import_view().token, "");
    EXPECT_FALSE(pcui::save_import_start(source_text, false, false, true)) << "the player must check again";
}

TEST_F(SaveImport, AnApplyNeedsAPreviewThatWouldWriteSomething) {
    importer("[import]\\nmessage=Nothing to import\\nstatus=preview\\ntoken=" + k_token + "\\ncount=0\\n");
    EXPECT_FALSE(pcui::save_import_start("", false, false, false));
    ASSERT_TRUE(pcui::save_import_start(source_text, false, false, false));
    ASSERT_TRUE(finish_import());
    EXPECT_EQ(pcui::save_import_view().token, k_token);
    // The token is valid, but a count of 0 leaves nothing to write, so the apply is refused.
    EXPECT_FALSE(pcui::save_import_start(source_text, false, false, true));
    pcui::save_import_clear();
    EXPECT_EQ(pcui::save_import_view().status, "");
    EXPECT_EQ(pcui::save_import_view().token, "");
}

// The source stands where the importer takes its one positional argument: typed as "-x" or "--force" it would read
// as an option. A relative source goes absolute (the importer starts in the same working folder).
TEST_F(SaveImport, ARelativeSourceIsMadeAbsoluteSoItCannotReadAsAnOption) {
    importer("[import]\\nmessage=ok\\n");
    for (const char *typed : {"-x", "--force", "exports/saves.zip"}) {
        ASSERT_TRUE(pcui::save_import_start(typed, false, false, false)) << typed;
        ASSERT_TRUE(finish_import());
        std::vector<std::string> args = reported_args();
        ASSERT_GE(args.size(), 4u);
        // The absolute path is taken from the same working folder, so "-x" becomes a full path
        // that ends in -x and no longer starts with a dash.
        EXPECT_EQ(args[3], fs::absolute(fs::u8path(typed)).u8string());
    }
}

TEST_F(SaveImport, AnOversizedResultIsNotRead) {
    std::string big = "[import]\nmessage=too big\n";
    // One byte over the limit of 65536. The file is put in place with a copy step instead of a
    // write.
    big += std::string(65537 - big.size(), '#');
    olvane_test::write_file(dir / "big.ini", big);
    steps("copy " + in_plan(dir / "big.ini") + " {opt:--report}\nexit 0\n");
    ASSERT_TRUE(pcui::save_import_start(source_text, false, false, false));
    ASSERT_TRUE(finish_import());
    EXPECT_EQ(pcui::save_import_view().status,
              "The save importer stopped without a result. Check the launcher log and try again.");

    // The padding is a single line far over the line limit; it ends the read, but the message
    // before it is kept.
    big.pop_back();
    olvane_test::write_file(dir / "big.ini", big);
    ASSERT_TRUE(pcui::save_import_start(source_text, false, false, false));
    ASSERT_TRUE(finish_import());
    EXPECT_EQ(pcui::save_import_view().status, "too big") << "65536 bytes are read";
}

TEST_F(SaveImport, StartFailuresSayWhyAndDropTheEarlierPreview) {
    // A finished preview comes first, so the failed apply below has a token to lose.
    importer("[import]\\nmessage=ok\\nstatus=preview\\ntoken=" + k_token + "\\ncount=1\\n");
    ASSERT_TRUE(pcui::save_import_start(source_text, false, false, false));
    ASSERT_TRUE(finish_import());
    ASSERT_EQ(pcui::save_import_view().token, k_token);

    app::os::set_env("VANTOR_SAVE_PYTHON", utf8(dir / "no-such-python.exe"));
    EXPECT_FALSE(pcui::save_import_start(source_text, false, false, true));
    EXPECT_EQ(pcui::save_import_view().status,
              "Could not start the save importer. Repair the app, or check Python in a source build.");
    EXPECT_TRUE(pcui::save_import_view().failed);
    EXPECT_EQ(pcui::save_import_view().token, "");
    EXPECT_FALSE(pcui::save_import_busy());

    app::os::unset_env("VANTOR_SAVE_PYTHON");
    // Without the override an installed app does not fall back on the Python along PATH; with no
    // bundled runtime yet the start is refused.
    app::os::set_env("VANTOR_INSTALL_DIR", utf8(dir.path));
    EXPECT_FALSE(pcui::save_import_start(source_text, false, false, false));
    EXPECT_EQ(pcui::save_import_view().status,
              "The save importer is unavailable. Repair this installation and try again.");

    // The payload's own runtime comes first, even in an installed app.
    fs::path bundled = dir / "python" / "python.exe";
    fs::create_directories(bundled.parent_path());
    fs::copy_file(olvane_test::standin_path(), bundled);
    importer("[import]\\nmessage=bundled\\n");
    ASSERT_TRUE(pcui::save_import_start(source_text, false, false, false));
    ASSERT_TRUE(finish_import());
    // The runtime is looked for beside the working folder, so dir/source leads to dir/python.
    EXPECT_EQ(reported_args().at(0), (fs::current_path().parent_path() / "python" / "python.exe").u8string());
    EXPECT_EQ(pcui::save_import_view().status, "bundled");

    // The interpreter is still in place, so this message comes from the missing script alone.
    fs::remove(source / "scripts" / "save-import.py");
    EXPECT_FALSE(pcui::save_import_start(source_text, false, false, false));
    EXPECT_EQ(pcui::save_import_view().status, "The save importer is missing. Repair this installation and try again.");
    EXPECT_TRUE(pcui::save_import_view().failed);
}

TEST_F(SaveImport, OutsideAnInstallationTheSystemsPythonIsFoundAlongPath) {
    SystemPython python(dir / "bin");
    app::os::unset_env("VANTOR_SAVE_PYTHON");
    importer("[import]\\nmessage=from the system\\n");
    ASSERT_TRUE(pcui::save_import_start(source_text, false, false, false));
    ASSERT_TRUE(finish_import());
    EXPECT_EQ(reported_args().at(0), utf8(python.program));
    EXPECT_EQ(pcui::save_import_view().status, "from the system");

    // PATH still holds a usable interpreter; marking the app as installed is enough to rule it
    // out.
    app::os::set_env("VANTOR_INSTALL_DIR", utf8(dir.path));
    EXPECT_FALSE(pcui::save_import_start(source_text, false, false, false));
    EXPECT_EQ(pcui::save_import_view().status,
              "The save importer is unavailable. Repair this installation and try again.");
}

TEST_F(SaveImport, NothingIsHandedOverWithoutAPick) {
    std::string path = "unchanged";
    // A false return must leave the caller's text as it was.
    EXPECT_FALSE(pcui::save_import_take(path));
    EXPECT_EQ(path, "unchanged");
}

} // namespace
