// The app shell's steps that need no process of their own: the command line, version rules, the receipt
// rewrite's text step, installed.ini and the folder rules of the pages.
#include "app.h"
#include "install_receipt.h"
#include "installed_ini.h"
#include "record_file.h"
#include "start_up.h"

#include "app_os.h"
#include "pc_folders.h"
#include "pc_mods.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// ---- command line ---------------------------------------------------------------------------------

TEST(AppCommandLine, HandoffPrefixIsTakenOffTheFront) {
    // take_handoff works on the caller's vector: when the flag stands first with its three values,
    // those four entries move into the Handoff and the rest stays. Five entries go in here and
    // "--play" is left.
    std::vector<std::string> args = {"--setup-handoff", "1", "2", "C:/root", "--play"};
    app::Handoff h = app::take_handoff(args);
    EXPECT_TRUE(h.present);
    EXPECT_EQ(h.app_handle, "1");
    EXPECT_EQ(h.wrapper_handle, "2");
    EXPECT_EQ(h.root, "C:/root");
    EXPECT_EQ(args, std::vector<std::string>{"--play"});

    std::vector<std::string> exactly = {"--setup-handoff", "1", "2", "r"};
    EXPECT_TRUE(app::take_handoff(exactly).present);
    EXPECT_TRUE(exactly.empty());

    // One value short, or behind another argument as in the next case, the group is no hand-off,
    // and the short vector must keep its three entries.
    std::vector<std::string> short_one = {"--setup-handoff", "1", "2"};
    EXPECT_FALSE(app::take_handoff(short_one).present);
    EXPECT_EQ(short_one.size(), 3u);
    std::vector<std::string> later = {"--play", "--setup-handoff", "1", "2", "r"};
    EXPECT_FALSE(app::take_handoff(later).present);
}

TEST(AppCommandLine, OneShotGroupsAreNotForwarded) {
    // `in` is the command line and `out` what is passed on. "--first-setup" is dropped with its
    // three values and "--resume-setup" with its seven, while a group that is one value short
    // stays in full, as the row with six values shows. "--dump" and "--data" are not one-shot and
    // stay with their values.
    struct Case {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"--play", "--first-setup", "0", "1", "d", "--launcher"}, {"--play", "--launcher"}},
        {{"--resume-setup", "a", "b", "c", "d", "e", "f", "g", "--updated"}, {"--updated"}},
        {{"--resume-setup", "a", "b", "c", "d", "e", "f"}, {"--resume-setup", "a", "b", "c", "d", "e", "f"}},
        {{"--first-setup", "0", "1"}, {"--first-setup", "0", "1"}},
        {{"--install", "--first-setup"}, {"--install", "--first-setup"}},
        {{"--dump", "x", "--data", "y"}, {"--dump", "x", "--data", "y"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::forwarded_arguments(c.in), c.out);
}

TEST(AppCommandLine, OptionsFillTheFirstRunAndTheDecisions) {
    // read_options splits its result: the paths of "--dump" and "--data" go into the process-wide
    // app::first_run(), the rest into the Options passed in. `error` starts as "x" so that the
    // check below proves that success clears it.
    app::Options options;
    std::string error = "x";
    // "-psn_1" is dropped alone, "-NS" together with the "v" after it; without that skip "v" would
    // be refused as an unknown option.
    ASSERT_TRUE(app::read_options({"--dump", "game.iso", "--data", "D", "--install", "I", "--payload", "", "--play",
                                   "--launcher", "-psn_1", "-NS", "v"},
                                  &options, &error));
    EXPECT_EQ(error, "");
    // Pinned down where the app started: once an install loads, the working folder is the game's folder.
    EXPECT_EQ(app::first_run().dump, (fs::current_path() / "game.iso").u8string());
    EXPECT_EQ(app::first_run().data, (fs::current_path() / "D").u8string());
    // The has_ flags keep "given but empty" apart from "not given": the payload is "" here and
    // still counts as given.
    EXPECT_TRUE(options.has_install);
    EXPECT_EQ(options.install, "I");
    EXPECT_TRUE(options.has_payload);
    EXPECT_EQ(options.payload, "");
    EXPECT_TRUE(options.play_now);
    EXPECT_TRUE(options.force_launcher);

    app::Options forced;
    ASSERT_TRUE(app::read_options({"--first-setup", "0", "1", "d"}, &forced, &error));
    EXPECT_TRUE(forced.force_launcher);
    // Built from the current folder's root, the path is absolute on Windows too, where it needs a
    // drive. It must come back unchanged.
    const std::string absolute = (fs::current_path().root_path() / "games" / "dump.iso").u8string();
    ASSERT_TRUE(app::read_options({"--dump", absolute, "--data", ""}, &forced, &error));
    EXPECT_EQ(app::first_run().dump, absolute);
    EXPECT_EQ(app::first_run().data, "") << "an empty value stays empty";
    EXPECT_FALSE(app::read_options({"--play", "--dump"}, &forced, &error));
    EXPECT_EQ(error, "Unknown option: --dump");
}

// ---- paths pinned at start --------------------------------------------------------------------------

// Loading the receipt moves the working folder; the user base, the settings path and the data folder must not move
// with it.
TEST(AppStartPaths, RelativeUserBaseSettingsAndDataStayWhereTheAppStarted) {
    olvane_test::TempDir tmp;
    // The working folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    fs::path before = fs::current_path();
    fs::create_directories(tmp.path / "start");
    fs::create_directories(tmp.path / "game-source");
    fs::current_path(tmp.path / "start");
    // Read back from the system because it may spell the folder differently from tmp.path, for
    // instance with a symbolic link resolved, and the expected values are compared as text.
    fs::path start = fs::current_path();
    const std::string kept = (start / "kept").u8string();
    // The first three fields are set before pin_start_paths, null meaning an undefined variable;
    // the _after fields are what must be read once the working folder has moved. Relative names
    // gain the start folder, "none" keeps its case, empty stays empty and the absolute `kept` is
    // left as it is.
    struct Case {
        const char *settings, *base, *data;
        std::string settings_after, base_after, data_after;
    } cases[] = {
        {"mine.ini", "base", "my data", (start / "mine.ini").u8string(), (start / "base").u8string(),
         (start / "my data").u8string()},
        {"NONE", "", "", "NONE", "", ""},
        {"none", nullptr, nullptr, "none", "", ""},
        {"", "", kept.c_str(), "", "", kept},
    };
    for (const Case &c : cases) {
        for (auto [name, value] :
             {std::pair{"OLVANE_SETTINGS", c.settings}, {"VANTOR_APP_USER_BASE", c.base}, {"VANTOR_DATA", c.data}}) {
            if (value)
                app::os::set_env(name, value);
            else
                app::os::unset_env(name);
        }
        // Pinning has to come before the folder changes: afterwards "mine.ini" would resolve to
        // game-source/mine.ini.
        app::pin_start_paths();
        fs::current_path(tmp.path / "game-source");
        EXPECT_EQ(app::os::env_text("OLVANE_SETTINGS"), c.settings_after) << c.settings;
        EXPECT_EQ(app::os::env_text("VANTOR_APP_USER_BASE"), c.base_after) << (c.base ? c.base : "(unset)");
        EXPECT_EQ(app::os::env_text("VANTOR_DATA"), c.data_after) << (c.data ? c.data : "(unset)");
        // Just the first row has a base. Asking for user_base() and state_dir() while in
        // game-source shows that both follow the pinned value.
        if (!c.base_after.empty()) {
            EXPECT_EQ(app::os::user_base(), start / "base");
            EXPECT_EQ(app::state_dir(), start / "base" / "VantorOlvane");
        }
        fs::current_path(start);
    }
    app::os::unset_env("OLVANE_SETTINGS");
    app::os::unset_env("VANTOR_APP_USER_BASE");
    app::os::unset_env("VANTOR_DATA");
    fs::current_path(before);
}

// ---- version rules --------------------------------------------------------------------------------

TEST(AppVersions, NewerComparesReleaseVersionsOnly) {
    // Both versions must be three numbers joined by dots, with one lower-case "v" allowed in
    // front; otherwise the answer is false, even for "2.0.0" against "". Parts compare as numbers,
    // so 1.10.0 beats 1.9.9 although it sorts lower as text. The 20-digit part exceeds a 64-bit
    // integer and must still count as larger than 9.
    struct Case {
        const char *a, *b;
        bool newer;
    } cases[] = {
        {"v0.13.1", "0.13.0", true}, {"1.10.0", "1.9.9", true},
        {"1.2", "1.1", false},       {"1.2.3", "1.2.x", false},
        {"1.2.3", "1.2.3", false},   {"1.2.3.4", "1.2.3", false},
        {"", "1.0.0", false},        {"2.0.0", "", false},
        {"1..3", "1.0.0", false},    {"V2.0.0", "1.0.0", false},
        {"vv2.0.0", "1.0.0", false}, {"1.2.10", "1.2.9", true},
        {"01.0.0", "1.0.0", false},  {"99999999999999999999.0.0", "9.0.0", true},
        {"1.-2.3", "1.0.0", false},  {"1.2.3 ", "1.0.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(AppVersions, BuildLabel) {
    EXPECT_EQ(app::build_label("1.3.0"), "v1.3.0");
    // The commit is cut to seven characters: "abcdef0123456" below gives "abcdef0", while the
    // shorter "abc" is shown whole.
    EXPECT_EQ(app::build_label("1.3.0", "abc"), "v1.3.0 (build abc)");
    EXPECT_EQ(app::build_label("1.0.0", "abcdef0123456"), "v1.0.0 (build abcdef0)");
}

TEST(AppVersions, OtherBuildAndBehindFollowThePayload) {
    app::Install in;
    in.version = "1.2.0";
    in.source_commit = "aaa";
    // Without a payload version there is nothing to compare, so both answers are false. These
    // fields are shared by the whole process, which is why the test clears them again at its end.
    app::set_payload_fields("", "");
    EXPECT_FALSE(app::other_build(in));
    EXPECT_FALSE(app::game_behind(in));

    app::set_payload_fields("1.2.0", "bbb");
    EXPECT_TRUE(app::other_build(in));
    EXPECT_TRUE(app::game_behind(in));
    in.source_commit = "";
    EXPECT_TRUE(app::other_build(in)) << "an older receipt without a commit is another build";
    in.source_commit = "bbb";
    EXPECT_FALSE(app::other_build(in));
    EXPECT_FALSE(app::game_behind(in));

    // A higher version without a commit is not another build of 1.2.0, yet the game is behind it.
    // Above, the differing commit alone was enough to put it behind.
    app::set_payload_fields("1.3.0", "");
    EXPECT_FALSE(app::other_build(in));
    EXPECT_TRUE(app::game_behind(in));
    app::set_payload_fields("", "");
}

// ---- the receipt rewrite's text step --------------------------------------------------------------

TEST(AppReceiptText, ReplacesWholeFoldersOnly) {
    // A match counts when the folder's name ends there: at a separator, a quote or the end of the
    // text, so "game" is replaced and "gamer" is not. In "aaa" before a quote just the last "a"
    // qualifies and becomes "aa", which gives four, and inserted text is not searched again. An
    // empty `from` matches nothing.
    struct Case {
        std::string text, from, to, out;
        int count;
    } cases[] = {
        {R"({"a": "D:\\Old\\V\\game\\versions\\1", "b": "D:\\Old\\V\\gamer\\x"})", R"(D:\\Old\\V\\game)",
         R"(E:\\New\\V\\game)", R"({"a": "E:\\New\\V\\game\\versions\\1", "b": "D:\\Old\\V\\gamer\\x"})", 1},
        {R"("D:\\Old\\V\\data")", R"(D:\\Old\\V\\data)", R"(E:\\N\\data)", R"("E:\\N\\data")", 1},
        {"/old/data", "/old/data", "/new/data", "/new/data", 1},
        {"/old/data/x /old/datax", "/old/data", "/new", "/new/x /old/datax", 1},
        {"aaa\"", "a", "aa", "aaaa\"", 1},
        {"xyz", "", "q", "xyz", 0},
        {"\"F\\\\F\\\\F\"", "F", "G", "\"G\\\\G\\\\G\"", 3},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        EXPECT_EQ(app::replace_folder(text, c.from, c.to), c.count) << c.text;
        EXPECT_EQ(text, c.out) << c.text;
    }
}

TEST(AppReceiptText, NonAsciiFolderIsMatchedInItsEscapedSpelling) {
    // Receipt and search text both pass through json_escaped. The plain path would not be found,
    // since its backslashes are doubled in the receipt; json_values undoes the escaping for the
    // last check.
    fs::path old_root = fs::u8path(u8"D:\\Alt\\Sp\u00fcl\\game");
    std::string receipt =
        "{\"source\": \"" + app::json_escaped(fs::u8path(u8"D:\\Alt\\Sp\u00fcl\\game\\versions\\1")) + "\"}";
    std::string text = receipt;
    EXPECT_EQ(app::replace_folder(text, app::json_escaped(old_root), app::json_escaped(fs::u8path("E:\\G\\game"))), 1);
    EXPECT_EQ(app::json_values(text)["source"], "E:\\G\\game\\versions\\1");
}

// ---- installed.ini --------------------------------------------------------------------------------

TEST(AppInstalledIni, WritesTheWrapperFormat) {
    std::string bytes = app::installed_ini_text(fs::u8path("S"), fs::u8path(u8"D\u00e9"), fs::u8path("E"));
    std::u16string expected = u"\uFEFF[install]\r\nsource=S\r\ndata=D\u00e9\r\nexecutable=E\r\n";
    // Two bytes for each UTF-16 unit. A wrong length has to end the test here, because the loop
    // would read past a shorter `bytes`.
    ASSERT_EQ(bytes.size(), expected.size() * 2);
    // Low byte first: the mark U+FEFF must appear as FF FE and U+00E9 as E9 00.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(bytes[2 * i]), expected[i] & 0xFF) << i;
        EXPECT_EQ(static_cast<unsigned char>(bytes[2 * i + 1]), expected[i] >> 8) << i;
    }
    auto keys = app::read_installed_ini(bytes);
    EXPECT_EQ(keys["source"], "S");
    EXPECT_EQ(keys["data"], u8"D\u00e9");
    EXPECT_EQ(keys["executable"], "E");
}

TEST(AppInstalledIni, ReaderIsBoundedAndForgiving) {
    auto utf16 = [](const std::u16string &text) {
        std::string out;
        for (char16_t unit : text) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        }
        return out;
    };
    EXPECT_TRUE(app::read_installed_ini("").empty());
    EXPECT_TRUE(app::read_installed_ini("[install]\r\nsource=S\r\n").empty()) << "no byte-order mark";
    EXPECT_TRUE(app::read_installed_ini(utf16(u"\uFEFF[other]\nsource=S")).empty());
    // The value starts after the first "=", so "a=b" survives whole, and a line without "=" is
    // skipped. The lone surrogate 0xD800 has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD,
    // without costing the "x" behind it.
    auto keys = app::read_installed_ini(utf16(u"\uFEFF[install]\nsource=a=b\nnoequals\ndata=\xD800x"));
    EXPECT_EQ(keys["source"], "a=b");
    EXPECT_EQ(keys["data"], "\xEF\xBF\xBDx");
    EXPECT_EQ(keys.count("noequals"), 0u);
    std::u16string long_line = u"\uFEFF[install]\nsource=S\ndata=" +
                               std::u16string(app::k_installed_ini_line_max + 1, u'x') + u"\nexecutable=E";
    auto cut = app::read_installed_ini(utf16(long_line));
    EXPECT_EQ(cut["source"], "S");
    EXPECT_EQ(cut.count("data"), 0u) << "a line past the bound is not read";
    EXPECT_EQ(cut.count("executable"), 0u) << "nor anything after it";
    // Filled until the text is just over the file's bound; size() counts 16-bit units, hence the
    // doubling. The filler lines hold no "=", so "source" and "data" are the two keys.
    std::u16string big = u"\uFEFF[install]\nsource=S\ndata=";
    while (big.size() * 2 <= app::k_installed_ini_max)
        big += u"xxxxxxxxxxxxxxx\n";
    EXPECT_EQ(app::read_installed_ini(utf16(big)).size(), 2u) << "the line cut by the file's bound is dropped";
    EXPECT_EQ(app::read_installed_ini(utf16(u"\uFEFF[install]\nsource=S") + "\x41").size(), 1u) << "odd byte dropped";
}

// ---- the pages' folders and the mod recovery --------------------------------------------------------

TEST(AppFolders, FollowTheEnvironmentAndTheWorkingFolder) {
    olvane_test::TempDir tmp;
    fs::path before = fs::current_path();
    fs::current_path(tmp.path);
    // Values inherited from the shell that runs the tests would change the defaults checked first.
    for (const char *name :
         {"VANTOR_DATA", "OLVANE_TEXTURE_ROOT", "VANTOR_INSTALL_DIR", "VANTOR_LOG_DIR", "VANTOR_GAME_LOG_DIR"})
        app::os::unset_env(name);
    fs::path here = fs::current_path();
    auto path = [](pcui::Folder which) { return fs::u8path(pcui::folder_path(which)); };

    // No settings file is open in this test program: everything is under the working folder.
    EXPECT_EQ(pcui::folder_path(pcui::Folder::Settings), "");
    EXPECT_EQ(path(pcui::Folder::Data), here);
    EXPECT_EQ(path(pcui::Folder::Saves), here / "save");
    EXPECT_EQ(path(pcui::Folder::Mods), here / "mods");
    EXPECT_EQ(path(pcui::Folder::Install), here);
    EXPECT_EQ(path(pcui::Folder::Logs), here / "logs");
    EXPECT_EQ(path(pcui::Folder::GameLogs), here / "logs");
    EXPECT_EQ(pcui::folder_path(static_cast<pcui::Folder>(99)), "");

    // One variable moves several folders: saves and mods hang below the data folder, and the
    // game's logs follow VANTOR_LOG_DIR as long as VANTOR_GAME_LOG_DIR is unset.
    fs::path data = tmp.path / "d";
    app::os::set_env("VANTOR_DATA", data.u8string());
    app::os::set_env("VANTOR_LOG_DIR", (tmp.path / "L").u8string());
    app::os::set_env("VANTOR_INSTALL_DIR", (tmp.path / "I").u8string());
    EXPECT_EQ(path(pcui::Folder::Saves), data / "save");
    EXPECT_EQ(path(pcui::Folder::Mods), data / "mods");
    EXPECT_EQ(path(pcui::Folder::Install), tmp.path / "I");
    EXPECT_EQ(path(pcui::Folder::GameLogs), tmp.path / "L");
    // The narrower variables win over the general ones set above.
    app::os::set_env("OLVANE_TEXTURE_ROOT", (tmp.path / "T").u8string());
    app::os::set_env("VANTOR_GAME_LOG_DIR", (tmp.path / "G").u8string());
    EXPECT_EQ(path(pcui::Folder::Mods), tmp.path / "T");
    EXPECT_EQ(path(pcui::Folder::GameLogs), tmp.path / "G");

    // A mod transaction left unfinished: any kind of entry named journal.json.
    EXPECT_EQ(pc_mods_needs_recovery(), 0);
    fs::create_directories(data / "mod-manager" / "journal.json");
    EXPECT_EQ(pc_mods_needs_recovery(), 1);
    EXPECT_TRUE(pcui::mod_recovery_needed());

    for (const char *name :
         {"VANTOR_DATA", "OLVANE_TEXTURE_ROOT", "VANTOR_INSTALL_DIR", "VANTOR_LOG_DIR", "VANTOR_GAME_LOG_DIR"})
        app::os::unset_env(name);
    fs::current_path(before);
}

// ---- records beside the install and the play lock ---------------------------------------------------

class AppRecords : public ::testing::Test {
protected:
    // The user base lies in a folder of the test's own, so install.json is written there and not
    // among the real user's files.
    olvane_test::TempDir tmp;
    void SetUp() override { app::os::set_env("VANTOR_APP_USER_BASE", tmp.path.u8string()); }
    // The play lock and the current install live in the process, not in the fixture, and would
    // otherwise reach the next test.
    void TearDown() override {
        app::unlock_install();
        app::install() = app::Install();
        app::os::unset_env("VANTOR_APP_USER_BASE");
    }
};

TEST_F(AppRecords, RemembersAChosenFolderAndForgetsTheUsualOne) {
    fs::path record = tmp.path / "VantorOlvane" / "install.json";
    // The quotation marks must come out escaped in the record. The folder itself is not created,
    // so the record has to be written without it.
    fs::path chosen = tmp.path / "My \"Games\"" / "V";
    app::remember_install(chosen);
    std::string text = olvane_test::read_file(record);
    // Escaped by hand and not through app::json_escaped, so that a mistake there cannot cancel
    // itself out.
    std::string escaped;
    for (char ch : chosen.u8string()) {
        if (ch == '\\' || ch == '"')
            escaped += '\\';
        escaped += ch;
    }
    EXPECT_EQ(text, "{\"install\": \"" + escaped + "\"}\n");
    EXPECT_EQ(app::json_values(text)["install"], chosen.u8string());
    EXPECT_FALSE(fs::exists(record.u8string() + ".new"));

    fs::path usual = tmp.path / "VantorOlvane" / "app";
    fs::create_directories(usual);
    app::remember_install(usual);
    EXPECT_FALSE(fs::exists(record)) << "the usual place needs no record";

    app::remember_install(chosen);
    ASSERT_TRUE(fs::exists(record));
    app::forget_install();
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(AppRecords, PlayLockIsHeldOnceAndLetGo) {
    // With no root folder, lock_install succeeds and creates no lock file.
    app::install().root = tmp.path / "missing";
    EXPECT_TRUE(app::lock_install()) << "nothing to guard yet";
    EXPECT_FALSE(fs::exists(tmp.path / "missing" / "play.lock"));

    // lock_install knows that it already holds the lock and says yes again, whereas a direct
    // lock_file on the same file gets -1 even inside the same process.
    app::install().root = tmp.path;
    ASSERT_TRUE(app::lock_install());
    EXPECT_TRUE(app::lock_install()) << "a second take while held";
    EXPECT_EQ(app::os::lock_file(tmp.path / "play.lock"), -1) << "held by this process";
    app::unlock_install();
    // Taking the file directly proves that unlock_install released it.
    intptr_t again = app::os::lock_file(tmp.path / "play.lock");
    EXPECT_NE(again, -1);
    app::os::unlock_file(again);
}

TEST_F(AppRecords, ReceiptVersion) {
    EXPECT_EQ(app::receipt_version(tmp.path), "");
    olvane_test::write_file(tmp.path / "installed.json", "{\"version\": \"1.2.3\", \"data\": \"x\"}");
    EXPECT_EQ(app::receipt_version(tmp.path), "1.2.3");
}

TEST(AppBundle, OnlyACopyRunningFromThePayloadBesideItCanReplaceItself) {
    olvane_test::TempDir tmp;
    // The payload is process-wide, hence the reset at the end as well.
    app::set_payload(fs::path());
    EXPECT_TRUE(app::bundle_path().empty());
    app::set_payload(tmp.path / "payload");
    EXPECT_TRUE(app::bundle_path().empty()) << "a payload folder elsewhere is not this program's";
    app::set_payload(fs::path());
}

} // namespace
