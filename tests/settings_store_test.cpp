// The settings store over a small table of its own: reading, writing back byte for byte, the environment
// layer, the setters, and a player's file that could not be read.
#include "olvane_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_os.h"
#include "env_scope.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using env_test::ScopedEnv;

// ---- The table and the fixture ---------------------------------------------------------------------------------

const char *const k_aspects[] = {"4:3", "stretch", "widescreen (auto)", "16:9", nullptr};
// A list that ends at once: the row has a choices pointer, yet there is nothing to pick. It is a
// separate case from a row whose choices pointer is null, and the StoreTable test below covers
// both.
const char *const k_no_choices[] = {nullptr};

// Builds one table row from positional arguments. For an enum, def is an index into choices, so 2
// in k_aspects means "widescreen (auto)". A string row gives its default in def_text instead and
// passes 0 for def, which is why def_text comes last and may be left out.
OlvaneSetting row(const char *section, const char *key, OlvaneSettingType type, int def, int min, int max,
                  const char *const *choices, const char *env, unsigned flags, const char *help,
                  const char *def_text = nullptr) {
    OlvaneSetting r;
    // Fields that row does not assign, such as stored and source, would otherwise hold stack
    // garbage. This has to run before the assignments or it would wipe them.
    std::memset(&r, 0, sizeof r);
    r.section = section;
    r.key = key;
    r.type = type;
    r.def = def;
    r.min = min;
    r.max = max;
    r.choices = choices;
    r.env = env;
    r.flags = flags;
    r.help = help;
    r.def_text = def_text;
    return r;
}

// [display] is split by [textures] in the table on purpose: the file still gathers it under one header.
std::vector<OlvaneSetting> test_table() {
    // The order matters beyond the written file: tests address rows by position, with packs
    // expected at index 3 and vsync at index 5. A new row put in front of those shifts them, and
    // k_defaults must then change as well.
    return {
        row("display", "fullscreen", OLVANE_SETTING_BOOL, 0, 0, 0, nullptr, nullptr, 0, "Borderless full screen."),
        row("display", "window_width", OLVANE_SETTING_INT, 1920, 320, 16384, nullptr, nullptr, 0,
            "Window size when not full screen."),
        row("display", "aspect", OLVANE_SETTING_ENUM, 2, 0, 0, k_aspects, "OLVANE_TEST_ASPECT", 0, "Picture shape."),
        row("textures", "packs", OLVANE_SETTING_STRING, 0, 0, 0, nullptr, "OLVANE_TEST_PACKS", OLVANE_SETTING_RESTART,
            "Pack folder names separated by semicolons.", "verilune-hd"),
        row("textures", "cache_mb", OLVANE_SETTING_INT, 2048, 32, 4096, nullptr, "OLVANE_TEST_CACHE_MB",
            OLVANE_SETTING_RESTART, "Texture memory budget."),
        row("display", "vsync", OLVANE_SETTING_BOOL, 1, 0, 0, nullptr, nullptr, 0, nullptr),
        row("audio", "volume", OLVANE_SETTING_INT, 100, 0, 100, nullptr, nullptr, 0, nullptr),
    };
}

// The log callback takes nothing but the message, so the reports it gathers have to live in a
// global. SetUp empties it, which keeps one test's reports out of the next.
std::vector<std::string> g_reports;
// Copies the text into a string of its own, so a report can be compared long after the call that
// made it has returned.
void collect(const char *message) { g_reports.emplace_back(message); }

std::string fixture(const std::string &name) {
    return olvane_test::read_file(olvane_test::fixtures() / "settings" / name);
}

// The store is reached through free functions and keeps its state between calls, so each test
// registers a table of its own and TearDown takes it away again. Every Store test starts with the
// rows at their defaults, an empty report list and a path at which no file exists yet.
class Store : public testing::Test {
protected:
    // The store works on these rows in place: olvane_settings_find returns addresses inside this
    // vector. Adding or removing rows while it is registered could move them and leave the store
    // with dangling pointers.
    std::vector<OlvaneSetting> table = test_table();
    olvane_test::TempDir dir;
    // Members are initialised in the order they are declared, and this one uses dir while path
    // uses file. Changing the order would read a member before it is built.
    fs::path file = dir / "settings.ini";
    // The store takes its paths as UTF-8, and u8string gives that whatever the platform's native
    // path encoding is. It returns a std::string up to C++17; from C++20 on it returns
    // std::u8string, and this line would no longer compile.
    std::string path = file.u8string();

    void SetUp() override {
        g_reports.clear();
        olvane_settings_register(table.data(), table.size());
        olvane_settings_set_log(collect);
    }
    // Runs before the fixture's members are destroyed, so the store lets go of the rows while they
    // still exist. The log goes first, which keeps reports from the later two calls out of
    // g_reports. The load comes last because registering alone keeps lines held from an earlier
    // file, as RegisteringAgainKeepsTheKeptLines shows.
    void TearDown() override {
        olvane_settings_set_log(nullptr);
        olvane_settings_register(nullptr, 0);
        olvane_settings_load(nullptr);
    }

    // Puts the bytes at the fixture's path and loads them from there, so a following saved()
    // writes over the same file. Returns what load returns: the number of lines accepted, or -1
    // when the file is refused.
    int load_text(const std::string &bytes) {
        olvane_test::write_file(file, bytes);
        return olvane_settings_load(path.c_str());
    }
    // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. After a
    // failed save the test is marked failed but goes on with whatever is on disk.
    std::string saved() {
        EXPECT_EQ(olvane_settings_save(path.c_str()), 0);
        return olvane_test::read_file(file);
    }
    std::string text_of(const char *section, const char *key) {
        // Large enough that the longest text the tests store, 1023 characters, comes back uncut.
        // The result is copied into the returned string before this buffer goes out of scope.
        char buf[OLVANE_SETTING_TEXT_MAX];
        return olvane_settings_get_text(section, key, buf, sizeof buf, "<none>");
    }
    // Follows the pointer without a check, and find gives null for an unknown name, so use it just
    // for rows of the registered table. The reference is to the live row: reading stored or source
    // through it shows the state at that moment.
    OlvaneSetting &at(const char *section, const char *key) { return *olvane_settings_find(section, key); }
};

// The file the table writes at its defaults.
const std::string k_defaults = "[display]\r\n"
                               "; Borderless full screen.\r\n"
                               "fullscreen = false\r\n"
                               "; Window size when not full screen.\r\n"
                               "; 320 to 16384\r\n"
                               "window_width = 1920\r\n"
                               "; Picture shape.\r\n"
                               "; one of: 4:3 stretch widescreen (auto) 16:9\r\n"
                               "aspect = widescreen (auto)\r\n"
                               "vsync = true\r\n"
                               "\r\n"
                               "[textures]\r\n"
                               "; Pack folder names separated by semicolons.\r\n"
                               "; takes effect at the next start\r\n"
                               "packs = verilune-hd\r\n"
                               "; Texture memory budget.\r\n"
                               "; 32 to 4096\r\n"
                               "; takes effect at the next start\r\n"
                               "cache_mb = 2048\r\n"
                               "\r\n"
                               "[audio]\r\n"
                               "; 0 to 100\r\n"
                               "volume = 100\r\n";

// ---- Fixture files read and written back ----------------------------------------------------------------------

struct FileCase {
    const char *name; // tests/fixtures/settings/<name>.ini, written back as <name>.expected.ini
    int count;        // what load returns
    // Compared as a whole, so the wording, the number and the order of the reports must all match.
    std::vector<std::string> reports;
};

// Store already derives from testing::Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class StoreFiles : public Store, public testing::WithParamInterface<FileCase> {};

// Two passes over one fixture. The first compares the count, the reports and the written file with
// what is expected. The second loads the file just written and saves it once more, which must
// change nothing: the written form is a fixed point.
TEST_P(StoreFiles, ReadsThenWritesBackByteForByte) {
    const FileCase &c = GetParam();
    EXPECT_EQ(load_text(fixture(std::string(c.name) + ".ini")), c.count);
    EXPECT_EQ(g_reports, c.reports);
    std::string expected = fixture(std::string(c.name) + ".expected.ini");
    // Stops here if the expected text came back empty, so a fixture that was not read cannot pass
    // for a real expectation.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(saved(), expected);
    // What the store writes it reads back to the same file.
    g_reports.clear();
    olvane_settings_load(path.c_str());
    EXPECT_EQ(saved(), expected);
    // Not an exact count, because the two kinds of refusal differ. A value that is not valid is
    // replaced by the default on saving and has nothing left to report, while an over-long text
    // stays in the file and may be reported again.
    EXPECT_TRUE(g_reports.size() <= c.reports.size());
}

const std::string k_long_packs(1500, 'x');

// The name picks the fixture pair and also becomes part of the test's name. In "invalid", the
// report for "off ; comment" shows that a semicolon after a value starts no comment but belongs to
// the value, and the last report has two spaces before "is" because the value between them is
// empty.
const FileCase k_files[] = {
    {"examples", 4, {}},
    {"bom", 2, {}},
    {"mixed_case", 4, {}},
    {"duplicates", 6, {"settings: [display] fullscreen = maybe is not valid; using the default"}},
    {"invalid",
     3,
     {"settings: [display] window_width = 12px is not valid; using the default",
      "settings: [display] fullscreen = 2 is not valid; using the default",
      "settings: [display] aspect = 16:10 is not valid; using the default",
      "settings: [display] vsync = off ; comment is not valid; using the default",
      "settings: [audio] volume = 0x10 is not valid; using the default",
      "settings: [audio] volume =  is not valid; using the default"}},
    {"long_value",
     1,
     {"settings: [textures] packs is 1500 characters, more than the 1023 it holds; using the default \"verilune-hd\" "
      "(the file keeps the text until the setting is changed)"}},
    {"ctrl_z", 2, {}},
    {"line_endings", 4, {}},
    {"unknown", 1, {}},
    {"before_header", 1, {}},
    {"many_kept", 1, {}},
};

// Names each case after its fixture instead of a bare index. GoogleTest accepts letters, digits
// and underscores here and wants the names unique, so a fixture called "ctrl-z" would not do.
INSTANTIATE_TEST_SUITE_P(Fixtures, StoreFiles, testing::ValuesIn(k_files),
                         [](const testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

TEST_F(Store, ReadsTheExamplesValues) {
    EXPECT_EQ(load_text(fixture("examples.ini")), 4);
    // The last argument is the fallback that get returns when it has no value to give. -1 lies
    // outside what these rows can hold, so a failed lookup cannot be mistaken for a setting.
    EXPECT_EQ(olvane_settings_get("display", "fullscreen", -1), 1);
    EXPECT_EQ(olvane_settings_get("display", "window_width", -1), 320); // clamped, not reported
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 0);         // the later line wins
    EXPECT_EQ(at("display", "fullscreen").source, OLVANE_SETTING_FROM_FILE);
    // The file says nothing about vsync, so its source tells a default from a value that was read.
    EXPECT_EQ(at("display", "vsync").source, OLVANE_SETTING_FROM_DEFAULT);
}

// A file opened in text mode on Windows ends at a Ctrl-Z byte. The count and the width show that
// the store reads on past it and does not take the byte for the end.
TEST_F(Store, ReadsPastCtrlZAndEveryLineEnd) {
    EXPECT_EQ(load_text(fixture("ctrl_z.ini")), 2);
    EXPECT_EQ(olvane_settings_get("display", "window_width", -1), 800);
    EXPECT_EQ(load_text(fixture("line_endings.ini")), 4);
    EXPECT_EQ(olvane_settings_get("display", "window_width", -1), 640);
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 3);
    EXPECT_EQ(olvane_settings_get("audio", "volume", -1), 7);
}

// Both numbers are too large for an int. They stick at the nearest end of the int range and are
// then clamped to the row: the volume comes out as 100 and cache_mb as 32. Cutting them to their
// low 32 bits could give an unrelated value instead. Like other clamped values they count as
// accepted and are not reported.
TEST_F(Store, ValuesBeyondThirtyTwoBitsSaturateThenClamp) {
    EXPECT_EQ(load_text("[audio]\nvolume = 99999999999999999999999\n[textures]\ncache_mb = -99999999999\n"), 2);
    EXPECT_EQ(olvane_settings_get("audio", "volume", -1), 100);
    EXPECT_EQ(olvane_settings_get("textures", "cache_mb", -1), 32);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(Store, AnOverLongTextStaysInTheFileUntilTheSettingChanges) {
    // 1500 characters, well over the 1023 a text may have. The three spaces after the equals sign
    // are there to show that the line is kept exactly as written and not put together again from
    // key and value.
    std::string long_line = "packs =   " + std::string(150 * 10, 'q');
    // The refused line is not counted, hence 0, and the default stays in use.
    EXPECT_EQ(load_text("[textures]\n" + long_line + "\n"), 0);
    EXPECT_EQ(text_of("textures", "packs"), "verilune-hd");
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(saved().find("\r\n" + long_line + "\r\n"), std::string::npos);

    // A later valid line of the same key replaces the kept one.
    EXPECT_EQ(load_text("[textures]\n" + long_line + "\npacks = short\n"), 1);
    // The short line was accepted, so the row has a value of its own and the kept text must no
    // longer be written. Keeping both would leave two lines for one key.
    EXPECT_EQ(saved().find(long_line), std::string::npos);

    // Reset to the very text in use still changes what the file holds.
    load_text("[textures]\n" + long_line + "\n");
    EXPECT_EQ(olvane_settings_reset_to_default("textures", "packs"), 1);
    std::string out = saved();
    EXPECT_EQ(out.find(long_line), std::string::npos);
    EXPECT_NE(out.find("\r\npacks = verilune-hd\r\n"), std::string::npos);
}

// Looks for entries numbered 149 from two runs of unknown lines, which a small fixed limit on kept
// lines would drop.
TEST_F(Store, KeepsEveryUnknownLine) {
    EXPECT_EQ(load_text(fixture("many_kept.ini")), 1);
    std::string out = saved();
    EXPECT_NE(out.find("\r\nunknown_149 = 149\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\nmore_149 = value 149\r\n"), std::string::npos);
}

// ---- The environment layer ------------------------------------------------------------------------------------

TEST_F(Store, AnOverrideWinsButIsNeverSaved) {
    // The variables are set before the load because loading is what lays them over the values from
    // the file.
    ScopedEnv aspect("OLVANE_TEST_ASPECT", "4:3");
    ScopedEnv packs("OLVANE_TEST_PACKS", "  spaced  ");
    ScopedEnv cache("OLVANE_TEST_CACHE_MB", "999999");
    EXPECT_EQ(load_text(fixture("env_override.ini")), 3);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 0);
    // A row carries two values. The file's 16:9, index 3, is in stored and is what a save writes,
    // while get returns the effective value, here 4:3, index 0, from the environment.
    EXPECT_EQ(at("display", "aspect").stored, 3);
    EXPECT_EQ(at("display", "aspect").source, OLVANE_SETTING_FROM_ENV);
    EXPECT_EQ(text_of("textures", "packs"), "  spaced  "); // untrimmed
    // Numbers from the environment are clamped as those from the file are: 999999 becomes the
    // row's maximum of 4096, with no report.
    EXPECT_EQ(olvane_settings_get("textures", "cache_mb", -1), 4096);

    // A set changes what is saved, not what is in effect.
    EXPECT_EQ(olvane_settings_set("display", "aspect", 1), 1);
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 0);
    EXPECT_EQ(at("display", "aspect").source, OLVANE_SETTING_FROM_ENV);
    EXPECT_EQ(olvane_settings_from_env("Display", "ASPECT"), 1) << "found as find finds it";
    EXPECT_EQ(olvane_settings_from_env("display", "fullscreen"), 0) << "no variable set";
    EXPECT_EQ(olvane_settings_from_env("display", "nothing"), 0);
    EXPECT_EQ(olvane_settings_from_env(nullptr, "aspect"), 0);
    EXPECT_EQ(saved(), fixture("env_override.expected.ini"));
}

// Each value fails by a single character: a leading space before a choice, 1024 characters where
// 1023 fit, and a trailing space after a number. The environment's text is taken as it is, so
// those spaces are not forgiven.
TEST_F(Store, BadOverridesAreReportedAndIgnored) {
    ScopedEnv aspect("OLVANE_TEST_ASPECT", " 4:3");
    ScopedEnv packs("OLVANE_TEST_PACKS", std::string(1024, 'p'));
    ScopedEnv cache("OLVANE_TEST_CACHE_MB", "12 ");
    // With no path there is no file to read, yet the environment layer is still applied over the
    // defaults.
    olvane_settings_load(nullptr);
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 2);
    EXPECT_EQ(at("display", "aspect").source, OLVANE_SETTING_FROM_DEFAULT);
    EXPECT_EQ(olvane_settings_from_env("display", "aspect"), 0) << "a refused value holds nothing";
    EXPECT_EQ(text_of("textures", "packs"), "verilune-hd");
    EXPECT_EQ(olvane_settings_get("textures", "cache_mb", -1), 2048);
    EXPECT_EQ(g_reports, (std::vector<std::string>{
                             "settings: OLVANE_TEST_ASPECT= 4:3 is not a valid value for display.aspect; ignored",
                             "settings: OLVANE_TEST_PACKS is 1024 characters, more than the 1023 textures.packs holds; "
                             "ignored",
                             "settings: OLVANE_TEST_CACHE_MB=12  is not a valid value for textures.cache_mb; ignored",
                         }));
}

// An empty text given to set_text for a number is refused, but an empty variable is passed over
// without a report and the default stays.
TEST_F(Store, AnEmptyOverrideCountsAsUnset) {
    ScopedEnv cache("OLVANE_TEST_CACHE_MB", "");
    olvane_settings_load(nullptr);
    EXPECT_EQ(at("textures", "cache_mb").source, OLVANE_SETTING_FROM_DEFAULT);
    EXPECT_TRUE(g_reports.empty());
}

// ---- Setters, getters and formatting --------------------------------------------------------------------------

struct SetCase {
    const char *section, *key, *text;
    // 1 when the setting changed, 0 when it already had that value, -1 when the text or the name
    // was refused.
    int result; // of set text
    // For a name that is not in the table this is the fallback, -9, that the loop hands to get.
    int value;  // the effective value afterwards
};

TEST_F(Store, SetTextParsesByType) {
    // The cases share one store and run in order, so each depends on those before it. "ON" gives 0
    // because "true" has just set the same value, and "1e3" leaves 16384 because "20000" was
    // clamped to it. Moving a case changes what its neighbours must expect.
    const SetCase cases[] = {
        {"display", "fullscreen", "true", 1, 1},        {"display", "fullscreen", "ON", 0, 1},
        {"display", "fullscreen", "0", 1, 0},           {"display", "fullscreen", " true", -1, 0},
        {"display", "fullscreen", "2", -1, 0},          {"display", "window_width", "15", 1, 320},
        {"display", "window_width", "20000", 1, 16384}, {"display", "window_width", "1e3", -1, 16384},
        {"display", "window_width", "", -1, 16384},     {"display", "aspect", "16:9", 1, 3},
        {"display", "aspect", " 16:9 ", -1, 3},         {"display", "aspect", "STRETCH", 1, 1},
        {"nowhere", "aspect", "4:3", -1, -9},           {"display", "nothing", "1", -1, -9},
    };
    for (const SetCase &c : cases) {
        EXPECT_EQ(olvane_settings_set_text(c.section, c.key, c.text), c.result) << c.key << " " << c.text;
        EXPECT_EQ(olvane_settings_get(c.section, c.key, -9), c.value) << c.key << " " << c.text;
    }
    // A null text is refused like an unreadable one.
    EXPECT_EQ(olvane_settings_set_text("display", "aspect", nullptr), -1);
}

TEST_F(Store, SetByValue) {
    // A switch stores 1 for this 7, which is why setting 1 two lines on counts as no change.
    EXPECT_EQ(olvane_settings_set("display", "fullscreen", 7), 1);
    EXPECT_EQ(at("display", "fullscreen").stored, 1);
    EXPECT_EQ(olvane_settings_set("display", "fullscreen", 1), 0);
    // A number outside its range is clamped, so -5 becomes 320 and the call succeeds. An enum
    // index outside its list is refused instead, since no choice is nearest to it.
    EXPECT_EQ(olvane_settings_set("display", "window_width", -5), 1);
    EXPECT_EQ(olvane_settings_get("display", "window_width", 0), 320);
    // Index 4 is where the null that ends k_aspects sits, so it is the first index past the last
    // real choice.
    EXPECT_EQ(olvane_settings_set("display", "aspect", 4), -1);
    EXPECT_EQ(olvane_settings_set("display", "aspect", -1), -1);
    EXPECT_EQ(olvane_settings_set("display", "aspect", 3), 1);
    // A string row has no number to set, so the call is refused whatever the value.
    EXPECT_EQ(olvane_settings_set("textures", "packs", 1), -1);
    EXPECT_EQ(olvane_settings_set("DISPLAY", "ASPECT", 0), 1);
    // No file has been loaded in this test. A value that was set counts as coming from the file,
    // because that is where the next save puts it.
    EXPECT_EQ(at("display", "aspect").source, OLVANE_SETTING_FROM_FILE);
    EXPECT_EQ(olvane_settings_set(nullptr, "aspect", 0), -1);
    EXPECT_EQ(olvane_settings_reset_to_default("display", "aspect"), 1);
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 2);
    EXPECT_EQ(olvane_settings_reset_to_default("display", "nothing"), -1);
}

TEST_F(Store, StringTextIsTrimmedBoundedAndSingleLine) {
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", "  a;b  "), 1);
    EXPECT_EQ(text_of("textures", "packs"), "a;b");
    // The text was stored without its outer spaces, so the bare form is the same value and nothing
    // changes.
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", "a;b"), 0);
    // The two sides of the limit: 1023 characters are stored, and one more is refused outright
    // rather than cut to fit.
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", std::string(1023, 'z').c_str()), 1);
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", std::string(1024, 'z').c_str()), -1);
    EXPECT_EQ(g_reports.back(), "settings: textures.packs cannot hold 1024 characters (at most 1023); not changed");
    // A line break would put a line of its own into the shared file.
    for (const char *bad : {"a\r\n[display]\r\nfullscreen = true", "a\nb", "a\rb", "a\tb", "a\x7f"}) {
        g_reports.clear();
        // The tab and the 0x7f byte are refused along with the line breaks, so the rule covers
        // other control characters inside the text too. Each refusal makes exactly one report.
        EXPECT_EQ(olvane_settings_set_text("textures", "packs", bad), -1) << bad;
        EXPECT_EQ(g_reports.size(), 1u);
    }
    // After the refused texts the last accepted one is still in place, so a refusal leaves no
    // partial change behind.
    EXPECT_EQ(text_of("textures", "packs"), std::string(1023, 'z'));
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", "\r\nclean\r\n"), 1); // only the ends, trimmed away
    EXPECT_EQ(text_of("textures", "packs"), "clean");
    // Empty text is a real value for a string row, unlike for a number, and differs from going
    // back to the default.
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", ""), 1);
    EXPECT_EQ(olvane_settings_reset_to_default("textures", "packs"), 1);
    EXPECT_EQ(text_of("textures", "packs"), "verilune-hd");
}

TEST_F(Store, GetTextBuffers) {
    char buf[4] = "abc";
    // A size of 1 has room for the terminator alone, so the result is an empty string. With size 0
    // or no buffer nothing can be written, and the fallback is returned instead.
    EXPECT_STREQ(olvane_settings_get_text("textures", "packs", buf, 1, "fb"), "");
    EXPECT_STREQ(olvane_settings_get_text("textures", "packs", buf, 0, "fb"), "fb");
    EXPECT_STREQ(olvane_settings_get_text("textures", "packs", nullptr, 4, "fb"), "fb");
    // Four bytes hold three characters and the terminator, so "verilune-hd" is cut to "ver".
    EXPECT_STREQ(olvane_settings_get_text("textures", "packs", buf, sizeof buf, "fb"), "ver");
    // This getter serves string rows alone. For an enum it gives the fallback and does not format
    // the choice.
    EXPECT_STREQ(olvane_settings_get_text("display", "aspect", buf, sizeof buf, "fb"), "fb");
    EXPECT_STREQ(olvane_settings_get_text("display", "none", buf, sizeof buf, "fb"), "fb");
}

// The formatter turns the value it is handed into text and does not check it against the row's
// range: -12 is printed although window_width starts at 320. An enum index without a choice gives
// an empty string, and a string row ignores the number and gives its own text.
TEST_F(Store, FormatsAsTheFileWrites) {
    char buf[64];
    EXPECT_STREQ(olvane_settings_format(&at("display", "fullscreen"), 5, buf, sizeof buf), "true");
    EXPECT_STREQ(olvane_settings_format(&at("display", "fullscreen"), 0, buf, sizeof buf), "false");
    EXPECT_STREQ(olvane_settings_format(&at("display", "window_width"), -12, buf, sizeof buf), "-12");
    EXPECT_STREQ(olvane_settings_format(&at("display", "aspect"), 2, buf, sizeof buf), "widescreen (auto)");
    EXPECT_STREQ(olvane_settings_format(&at("display", "aspect"), 4, buf, sizeof buf), "");
    EXPECT_STREQ(olvane_settings_format(&at("display", "aspect"), -1, buf, sizeof buf), "");
    EXPECT_STREQ(olvane_settings_format(&at("textures", "packs"), 99, buf, sizeof buf), "verilune-hd");
    EXPECT_STREQ(olvane_settings_format(&at("textures", "packs"), 0, buf, 4), "ver");
    // Without a buffer the result is still an empty string and not null, so a caller can print it
    // unchecked.
    EXPECT_STREQ(olvane_settings_format(&at("textures", "packs"), 0, nullptr, 4), "");
}

TEST_F(Store, FindCountAndAt) {
    EXPECT_EQ(olvane_settings_count(), table.size());
    EXPECT_EQ(olvane_settings_at(0), &table[0]);
    EXPECT_EQ(olvane_settings_at(table.size()), nullptr);
    // Names match without regard to case, and the result is the address of the registered row
    // itself, not a copy.
    EXPECT_EQ(olvane_settings_find("Display", "VSync"), &table[5]);
    EXPECT_EQ(olvane_settings_find("display", nullptr), nullptr);
    // Case is the only leeway: a trailing space makes it a different name.
    EXPECT_EQ(olvane_settings_find("display ", "vsync"), nullptr);
}

// Does not use the Store fixture, so it registers and unregisters a table of its own. Nothing is
// loaded here, which shows that registering alone is enough to put the rows at their defaults.
TEST(StoreTable, AnEnumWithoutChoicesAndATwiceNamedRow) {
    std::vector<OlvaneSetting> t = {
        row("odd", "mode", OLVANE_SETTING_ENUM, 0, 0, 9, k_no_choices, nullptr, 0, nullptr),
        row("odd", "bare", OLVANE_SETTING_ENUM, 0, 0, 9, nullptr, nullptr, 0, nullptr),
        row("odd", "twice", OLVANE_SETTING_INT, 1, 0, 9, nullptr, nullptr, 0, nullptr),
        row("ODD", "TWICE", OLVANE_SETTING_INT, 2, 0, 9, nullptr, nullptr, 0, nullptr),
    };
    olvane_settings_register(t.data(), t.size());
    // Of two rows whose names differ just in case, a lookup finds the first.
    EXPECT_EQ(olvane_settings_find("odd", "twice"), &t[2]);
    EXPECT_EQ(olvane_settings_set_text("odd", "mode", ""), -1);
    // Index 0 is refused although the row's range says 0 to 9: for an enum the list of choices
    // decides, and this one is empty.
    EXPECT_EQ(olvane_settings_set("odd", "mode", 0), -1);
    char buf[8];
    EXPECT_STREQ(olvane_settings_format(&t[1], 0, buf, sizeof buf), "");
    // With no buffer the call returns the length the text needs, without the terminator, hence the
    // extra byte. The second call fills the buffer.
    std::vector<char> text(olvane_settings_text(nullptr, 0) + 1);
    olvane_settings_text(text.data(), text.size());
    // Both rows named twice are written, each key in its own spelling, under a single header
    // because ODD and odd are one section. The range comment appears for the numbers and not for
    // the enums, though those have a range in the table too.
    EXPECT_STREQ(text.data(), "[odd]\r\nmode = \r\nbare = \r\n; 0 to 9\r\ntwice = 1\r\n; 0 to 9\r\nTWICE = 2\r\n");
    // Must come before t goes out of scope, since the store holds pointers into it.
    olvane_settings_register(nullptr, 0);
}

// The 3000 character value is longer than a report can be. The end is cut and the head kept, so
// the section and key can still be read.
TEST_F(Store, ReportsAreCutToTheirBuffer) {
    std::string value(3000, 'v');
    load_text("[display]\nwindow_width = " + value + "\n");
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].size(), 1407u);
    EXPECT_EQ(g_reports[0].rfind("settings: [display] window_width = vvv", 0), 0u);
}

// ---- The file on disk ------------------------------------------------------------------------------------------

TEST_F(Store, AMissingFileIsNoErrorAndIsWrittenComplete) {
    // A file that does not exist gives 0 and leaves the unreadable mark unset, unlike one that
    // exists and cannot be read, which gives -1. That difference is what allows the save below to
    // create it.
    EXPECT_EQ(olvane_settings_load(path.c_str()), 0);
    EXPECT_EQ(olvane_settings_unreadable(), 0);
    EXPECT_EQ(saved(), k_defaults);
    EXPECT_EQ(olvane_settings_load(nullptr), 0);
    EXPECT_EQ(olvane_settings_save(nullptr), -1);
}

TEST_F(Store, PathsAreUtf8) {
    fs::path folder = dir / "Spieler M\xc3\xbcller \xe6\x97\xa5\xe6\x9c\xac";
    fs::create_directories(folder);
    std::string utf8 = (folder / "settings.ini").u8string();
    olvane_test::write_file(folder / "settings.ini", "[display]\nfullscreen = on\n");
    EXPECT_EQ(olvane_settings_load(utf8.c_str()), 1);
    EXPECT_EQ(olvane_settings_save(utf8.c_str()), 0);
    EXPECT_NE(olvane_test::read_file(folder / "settings.ini").find("\r\nfullscreen = true\r\n"), std::string::npos);
}

TEST_F(Store, AnUnreadableFileIsNeverOverwritten) {
    // Tests run as root: a folder at the path is what cannot be read.
    fs::create_directories(file / "inside");
    EXPECT_EQ(olvane_settings_load(path.c_str()), -1);
    EXPECT_EQ(olvane_settings_unreadable(), 1);
    EXPECT_EQ(olvane_settings_get("display", "window_width", -1), 1920);
    // Settings can still be changed in memory while the file is unreadable; it is the save that is
    // refused.
    EXPECT_EQ(olvane_settings_set("display", "fullscreen", 1), 1);
    EXPECT_EQ(olvane_settings_save(path.c_str()), -1);
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    // The refused save leaves no temporary file beside the path.
    EXPECT_FALSE(fs::exists(dir / "settings.ini.tmp"));
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.back(), "settings: " + path + " was not saved: it could not be read, so it is left as it is");
}

// A save after a failed load first tries to read the file again. If that works, the changes made
// in the meantime are laid over what the file holds and the result is written, so neither side is
// lost.
TEST_F(Store, RetryReadsTheFileAgainAndKeepsThePagesChanges) {
    fs::create_directories(file);
    ASSERT_EQ(olvane_settings_load(path.c_str()), -1);
    EXPECT_EQ(olvane_settings_set("display", "fullscreen", 1), 1);
    // Returns 0 because the volume is 100 already, yet the call must be remembered: the file found
    // later says 5, and the 100 chosen here has to win over it.
    EXPECT_EQ(olvane_settings_set("audio", "volume", 100), 0); // set to its default: still the player's choice
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", "mine"), 1);
    ASSERT_EQ(olvane_settings_save(path.c_str()), -1);

    // Whatever held the file lets go of it.
    fs::remove(file);
    olvane_test::write_file(file, "[display]\nwindow_width = 800\nfullscreen = false\n[audio]\nvolume = 5\n"
                                  "[mods]\nactive = a;b\n");
    EXPECT_EQ(olvane_settings_save(path.c_str()), 0);
    EXPECT_EQ(olvane_settings_unreadable(), 0);
    // Not touched while the file was unreadable, so the file's value is taken over the default of
    // 1920. The switch below was touched, so the file's false loses to the 1 that was set.
    EXPECT_EQ(olvane_settings_get("display", "window_width", -1), 800);
    EXPECT_EQ(olvane_settings_get("display", "fullscreen", -1), 1);
    EXPECT_EQ(olvane_settings_get("audio", "volume", -1), 100);
    EXPECT_EQ(text_of("textures", "packs"), "mine");
    std::string out = olvane_test::read_file(file);
    EXPECT_NE(out.find("\r\nwindow_width = 800\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\nfullscreen = true\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\nvolume = 100\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n[mods]\r\nactive = a;b\r\n"), std::string::npos);

    // From here on saves are ordinary.
    EXPECT_EQ(olvane_settings_set("display", "window_width", 1024), 1);
    EXPECT_NE(saved().find("\r\nwindow_width = 1024\r\n"), std::string::npos);
}

// When the second look finds nothing at the path, the file counts as missing and no longer as
// unreadable. The save then writes the whole table, with the changed volume among the defaults.
TEST_F(Store, RetryWhenTheFileIsGoneWritesDefaultsAndChanges) {
    fs::create_directories(file);
    ASSERT_EQ(olvane_settings_load(path.c_str()), -1);
    olvane_settings_set("audio", "volume", 3);
    fs::remove(file);
    std::string out = saved();
    EXPECT_NE(out.find("\r\nvolume = 3\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\nwindow_width = 1920\r\n"), std::string::npos);
}

TEST_F(Store, ASaveToAnotherPathIsNotHeldBack) {
    fs::create_directories(file);
    ASSERT_EQ(olvane_settings_load(path.c_str()), -1);
    fs::path other = dir / "other.ini";
    EXPECT_EQ(olvane_settings_save(other.u8string().c_str()), 0);
    EXPECT_EQ(olvane_test::read_file(other), k_defaults);
    // The refusal belongs to the path that failed to load. Saving elsewhere works but does not
    // lift the mark from the first file, which has still not been read.
    EXPECT_EQ(olvane_settings_unreadable(), 1);
}

TEST_F(Store, AFileBeyondTheSizeBoundCountsAsUnreadable) {
    std::string big = "[display]\nfullscreen = true\n";
    big += "[mods]\n";
    while (big.size() <= OLVANE_SETTINGS_FILE_MAX)
        big += "filler = 0123456789012345678901234567890123456789\n";
    EXPECT_EQ(load_text(big), -1);
    // The switch stands at the very top of the file and is valid, yet it is not taken: a file over
    // the bound is refused whole, not read in part.
    EXPECT_EQ(olvane_settings_get("display", "fullscreen", -1), 0);
    EXPECT_EQ(olvane_settings_save(path.c_str()), -1);
    EXPECT_EQ(olvane_test::read_file(file), big);
    // The bound also holds for bytes handed over directly, not just for files.
    EXPECT_EQ(olvane_settings_load_bytes(big.data(), big.size()), -1);
}

// What a save writes must be what the next load can read: a file under the bound that the save would push past it
// (its CR LF line ends, or the comments and rows it adds) stays as it was, and so keeps every setting.
TEST_F(Store, ASaveThatWouldPassTheReadBoundLeavesTheFile) {
    struct Case {
        const char *what;
        std::string line; // repeated in [mods] until the file is just under the bound
    } cases[] = {{"ordinary lines, completed with every row", "filler = 0123456789012345678901234567890123456789\r\n"},
                 {"short LF lines that CR LF makes longer", "f = 1\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "[display]\nfullscreen = true\n[mods]\n";
        // Stops at least 64 bytes below the bound, so the load accepts the text, but close enough
        // that saving passes it. The first case grows by the added rows and comments. In the
        // second, each six byte line becomes seven with CR LF, about a sixth more.
        while (text.size() + c.line.size() <= OLVANE_SETTINGS_FILE_MAX - 64)
            text += c.line;
        ASSERT_EQ(load_text(text), 1);
        EXPECT_EQ(olvane_settings_get("display", "fullscreen", -1), 1);
        EXPECT_EQ(olvane_settings_set("audio", "volume", 7), 1);
        g_reports.clear();
        EXPECT_EQ(olvane_settings_save(path.c_str()), -1);
        ASSERT_EQ(g_reports.size(), 1u);
        // rfind with position 0 can match at the start alone, so this tests for a prefix. The size
        // that follows in the message is left open.
        EXPECT_EQ(g_reports[0].rfind("settings: " + path + " was not saved: it would be ", 0), 0u) << g_reports[0];
        // Compared inside EXPECT_TRUE, so a failure does not print two files of nearly the largest
        // size.
        EXPECT_TRUE(olvane_test::read_file(file) == text) << "the file was rewritten";
        EXPECT_FALSE(fs::exists(dir / "settings.ini.tmp"));
        // The next start reads it as before.
        EXPECT_EQ(olvane_settings_load(path.c_str()), 1);
        EXPECT_EQ(olvane_settings_get("display", "fullscreen", -1), 1);
    }
}

// The player's own file keeps what they gave it: its mode, its read-only mark, the link they made to it.
TEST_F(Store, ASaveKeepsThePlayersFileAsTheyMadeIt) {
    const std::string text = "[display]\nfullscreen = true\n";
    ASSERT_EQ(load_text(text), 1);
    olvane_settings_set("display", "fullscreen", 0);

    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // On POSIX systems, renaming over a file asks for rights on the folder and not on the file,
    // and root passes permission checks anyway. The system would therefore not stop the
    // replacement, and the refusal has to come from the store.
    EXPECT_EQ(olvane_settings_save(path.c_str()), -1) << "a read-only file is not replaced";
    EXPECT_EQ(olvane_test::read_file(file), text);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(fs::exists(dir / "settings.ini.tmp"));

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // No new set is needed: the change made before the refused save is still pending and is
    // written now.
    EXPECT_EQ(olvane_settings_save(path.c_str()), 0);
    EXPECT_NE(olvane_test::read_file(file).find("fullscreen = false"), std::string::npos);
    // Windows keeps no POSIX mode bits, and a symbolic link there needs a right players seldom have.
    if (std::string(OLVANE_EXE_SUFFIX) == ".exe")
        return;
    // A newly created file would usually be readable by others as well, so this shows that the old
    // file's mode is carried over to its replacement.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "a private file stays private";

    // A link stays a link: the file it leads to is the one replaced.
    fs::path real = dir / "elsewhere" / "mine.ini";
    olvane_test::write_file(real, text);
    // A link cannot be created where something already exists, so the plain file has to go first.
    fs::remove(file);
    fs::create_symlink(real, file);
    ASSERT_EQ(olvane_settings_load(path.c_str()), 1);
    olvane_settings_set("audio", "volume", 9);
    EXPECT_EQ(olvane_settings_save(path.c_str()), 0);
    // symlink_status looks at the link itself. The usual status would follow it and report the
    // target, hiding a link that had been replaced by a plain file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(fs::read_symlink(file), real);
    EXPECT_NE(olvane_test::read_file(real).find("volume = 9"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "mine.ini.tmp"));
}

TEST_F(Store, AFailedSaveLeavesTheOldFile) {
    load_text("[display]\nfullscreen = true\n");
    olvane_settings_set("display", "fullscreen", 0);
    // A folder under the temporary file's name makes writing that file fail, even for root.
    fs::create_directories(dir / "settings.ini.tmp");
    g_reports.clear();
    EXPECT_EQ(olvane_settings_save(path.c_str()), -1);
    EXPECT_EQ(olvane_test::read_file(file), "[display]\nfullscreen = true\n");
    // The failed save does not clear away something it did not create.
    EXPECT_TRUE(fs::is_directory(dir / "settings.ini.tmp"));
    // The system's reason reaches the log, not only the player's "Could not save settings.".
    ASSERT_EQ(g_reports.size(), 1u);
    const std::string head = "settings: " + path + " was not saved: ";
    EXPECT_EQ(g_reports[0].rfind(head, 0), 0u) << g_reports[0];
    // The system's wording differs between platforms, so the test asks just that some reason
    // follows the head.
    EXPECT_GT(g_reports[0].size(), head.size());
}

TEST_F(Store, APathOf1020CharactersFailsAtOnce) {
    // Folders that exist, so only the length stands in the way.
    fs::path folder = dir.path;
    // Each round adds 151 characters, so a temporary folder shorter than this limit ends up
    // between 819 and 969. That leaves 49 to 199 characters for the file name, or 200 for the long
    // one, below the usual limit of 255 for a single name even with ".tmp" added. A failure is
    // then due to the length of the whole path.
    while (folder.u8string().size() < 1019 - 200)
        folder /= std::string(150, 'f');
    fs::create_directories(folder);
    std::string base = folder.u8string() + "/";
    std::string fits = base + std::string(1019 - base.size(), 'p');
    std::string too_long = fits + "q";
    ASSERT_EQ(too_long.size(), 1020u);
    EXPECT_EQ(olvane_settings_save(too_long.c_str()), -1);
    std::error_code ec;
    // The overload with an error code is used so that a path the system itself finds too long does
    // not throw and end the test.
    EXPECT_FALSE(fs::exists(fs::u8path(too_long + ".tmp"), ec));
    // 1019 characters is the longest path accepted; the q makes it one too many.
    EXPECT_EQ(olvane_settings_save(fits.c_str()), 0);
    EXPECT_EQ(olvane_test::read_file(fs::u8path(fits)), k_defaults);
}

TEST_F(Store, RegisteringAgainKeepsTheKeptLines) {
    std::string long_line = "packs = " + std::string(1100, 'k');
    load_text("[textures]\n" + long_line + "\n[mods]\nx = 1\n");
    std::vector<OlvaneSetting> again = test_table();
    // Swaps the table with no load in between, so whatever the store kept from the file has to
    // survive the change of rows.
    olvane_settings_register(again.data(), again.size());
    EXPECT_EQ(olvane_settings_find("textures", "packs"), &again[3]);
    std::string out = saved();
    // The kept line is written in its own row's place, beneath that row's comments, and not among
    // the unknown lines.
    EXPECT_NE(out.find("; takes effect at the next start\r\n" + long_line + "\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n[mods]\r\nx = 1\r\n"), std::string::npos);
    // The over-long line still belongs to its row: setting the row replaces it.
    EXPECT_EQ(olvane_settings_set_text("textures", "packs", "new"), 1);
    EXPECT_EQ(saved().find(long_line), std::string::npos);
}

// A load does not add to what is in memory. The width from the first file, the volume that was set
// but not saved and the unknown [mods] lines are all gone after the second one.
TEST_F(Store, LoadStartsAgainFromTheDefaults) {
    load_text("[display]\nwindow_width = 800\n[mods]\nx = 1\n");
    olvane_settings_set("audio", "volume", 1);
    EXPECT_EQ(load_text("[display]\nfullscreen = yes\n"), 1);
    EXPECT_EQ(olvane_settings_get("display", "window_width", -1), 1920);
    EXPECT_EQ(olvane_settings_get("audio", "volume", -1), 100);
    EXPECT_EQ(saved().find("[mods]"), std::string::npos);
}

} // namespace
