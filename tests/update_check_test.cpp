// The app update check: the key file readers, which answers count as a newer app, when the cached answer is used
// instead of asking the engine, what a finished check leaves in the cache, and the update line's buttons.
#include "update_engine_fixture.h"

#include "app_update.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

void pc_app_home_notice();

namespace fs = std::filesystem;
using maint_test::eventually;
using maint_test::FakeEngine;
using ui_frames::Frames;

namespace {

// ---- Key files ------------------------------------------------------------------------------------------------------

TEST(UpdateKeys, LinesSplitAtTheFirstEqualsAndLaterKeysWin) {
    // One case per line: a CR LF end, a line without '=', an empty line, a value with a second
    // '=', a repeated key, an empty key, and a last line with neither '=' nor line end. Splitting
    // at the first '=' is what keeps "?a=b" in the address.
    auto keys =
        app::parse_keys("current=1.3.0\r\nno equals here\n\nurl=https://x/y?a=b\ncurrent=1.3.1\n=empty key\nlast");
    EXPECT_EQ(keys["current"], "1.3.1");
    EXPECT_EQ(keys["url"], "https://x/y?a=b");
    EXPECT_EQ(keys[""], "empty key");
    // count() looks without inserting; keys[...] would add the missing key and could not tell an
    // absent key from an empty value.
    EXPECT_EQ(keys.count("no equals here"), 0u);
    EXPECT_EQ(keys.count("last"), 0u);
}

TEST(UpdateKeys, ReadsAreBoundedAndAMissingFileIsEmpty) {
    olvane_test::TempDir dir;
    EXPECT_TRUE(app::read_keys(dir / "missing.txt").empty());
    // "current=" lies in the first 14 bytes and "tag=" behind 70000 bytes of filler. A file that
    // is too long is cut short rather than refused, so the early keys still count.
    std::string big = "current=1.3.0\n" + std::string(70000, 'x') + "\ntag=v9\n";
    olvane_test::write_file(dir / "big.txt", big);
    auto keys = app::read_keys(dir / "big.txt");
    EXPECT_EQ(keys["current"], "1.3.0");
    EXPECT_EQ(keys.count("tag"), 0u); // past the bound
}

TEST(UpdateKeys, StatusLineIsTheFirstLineWithoutItsEnd) {
    olvane_test::TempDir dir;
    // Just one CR before the LF belongs to the line end, so "twice\r\r\n" keeps its first CR. An
    // empty first line gives "" and does not fall through to the second.
    const struct {
        const char *bytes;
        const char *line;
    } cases[] = {{"Downloading 3 of 5\r\nmore\n", "Downloading 3 of 5"},
                 {"no end", "no end"},
                 {"\nsecond", ""},
                 {"twice\r\r\n", "twice\r"}};
    for (const auto &c : cases) {
        olvane_test::write_file(dir / "status.txt", c.bytes);
        EXPECT_EQ(app::read_line(dir / "status.txt"), c.line) << c.bytes;
    }
    EXPECT_EQ(app::read_line(dir / "none.txt"), "");
}

TEST(UpdateAnswer, OnlyAReleaseVersionNewerThanThePayloadIsAnUpdate) {
    FakeEngine engine; // payload version 1.3.0
    // A leading "v" is accepted, while a suffix such as "-beta" or a version of two parts is not.
    // The globals carry over from row to row: "1.3.0" comes right after the accepted "v1.3.1", so
    // it also shows that a refused answer clears the version, tag and address found before.
    const struct {
        const char *version;
        bool update;
    } cases[] = {{"1.4.0", true},       {"v1.3.1", true}, {"1.3.0", false}, {"1.2.9", false},
                 {"1.4.0-beta", false}, {"1.4", false},   {"", false}};
    for (const auto &c : cases) {
        app::take_answer({{"version", c.version}, {"tag", "t"}, {"url", "https://r/u"}});
        EXPECT_EQ(!app::g_version.empty(), c.update) << c.version;
        EXPECT_EQ(app::g_tag, c.update ? "t" : "") << c.version;
        EXPECT_EQ(app::g_url, c.update ? "https://r/u" : "") << c.version;
    }
    // The page address goes to the shell: anything but a web page becomes the release page.
    for (const char *url : {"C:\\Windows\\System32\\calc.exe", "file:///etc/passwd", "http://plain", ""}) {
        app::take_answer({{"version", "1.4.0"}, {"url", url}});
        EXPECT_EQ(app::g_url, app::k_releases_url) << url;
    }
    app::take_answer({{"version", "2.0.0"}, {"tag", "v2.0.0"}});
    // An answer without a version withdraws the 2.0.0 taken just before, so no stale update stays
    // on show.
    app::take_answer({{"current", "1.3.0"}});
    EXPECT_EQ(app::g_version, "");
}

// ---- Check ----------------------------------------------------------------------------------------------------------

// A check against the stand-in engine, with the cache in the fake per-user base.
struct UpdateCheck : ::testing::Test {
    FakeEngine engine;
    // Built from engine.user, so it has to be declared after engine: members are initialised in
    // the order of their declaration.
    fs::path cache = engine.user / "VantorOlvane" / "cache" / "app-update.txt";
    // {opt:--check-app-update} stands for the path the app passes with that option. Each "\\n"
    // reaches the plan as a backslash and an n, which keeps the whole answer on one plan line; the
    // real "\n" ends that line. The "log" step is what makes called() show that the engine ran.
    const std::string answer_plan = "log check {opt:--log}\n"
                                    "write {opt:--check-app-update} current=1.3.0\\ntag=v1.4.0\\nversion=1.4.0\\n"
                                    "url=https://example.test/v1.4.0\\n\n";

    void SetUp() override {
        app::g_check = app::Check::Idle;
        app::g_check_status = "Not checked yet";
        app::g_last_checked = 0;
        app::take_answer({});
    }
    void TearDown() override { pc_settings_open(""); }
    // `age` is in seconds before now; a negative one lies in the future. The default `current` is
    // the payload version FakeEngine sets. The default 1.3.5 differs from the plan's 1.4.0, so
    // g_version tells whether the cache or the engine gave the answer.
    void cached(int64_t age, const std::string &current = "1.3.0", const std::string &version = "1.3.5") {
        olvane_test::write_file(cache, "current=" + current + "\nversion=" + version + "\ntag=v" + version +
                                           "\nchecked=" + std::to_string(std::time(nullptr) - age) + "\n");
    }
    // Starts a check and follows it to its end.
    void check(bool manual) {
        app::start_check(manual);
        // A failed ASSERT_TRUE only leaves this helper; the calling test goes on to its own
        // expectations.
        ASSERT_TRUE(eventually([] {
            app::poll_check();
            return app::g_check != app::Check::Running;
        }));
    }
};

TEST_F(UpdateCheck, AFreshCacheIsUsedUntilItIsTwelveHoursOld) {
    engine.plan(answer_plan);
    // The edge is exact to the second: start at a fresh one, so the clock does not tick between the cache and the
    // check on a busy machine.
    for (const int64_t now = std::time(nullptr); std::time(nullptr) == now;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The oldest age that still counts. One second more, as in the second half of this test, and
    // the engine is asked.
    cached(app::k_check_seconds - 1);
    check(false);
    EXPECT_EQ(app::g_check_status, "Showing last successful check");
    EXPECT_EQ(app::g_version, "1.3.5");
    EXPECT_NE(app::g_last_checked, 0);
    EXPECT_EQ(engine.called(), "");

    cached(app::k_check_seconds);
    check(false);
    // rfind with position 0 tests for a prefix. The log starts with this check because the first
    // one, served from the cache, wrote nothing.
    EXPECT_EQ(engine.called().rfind("check ", 0), 0u) << engine.called();
    EXPECT_NE(engine.called().find("update-check.log"), std::string::npos);
    EXPECT_EQ(app::g_check_status, "Update available");
    EXPECT_EQ(app::g_version, "1.4.0");
    EXPECT_EQ(app::g_url, "https://example.test/v1.4.0");
}

TEST_F(UpdateCheck, ACheckedTimeInTheFutureCountsAsFresh) {
    // Five hours ahead gives a negative age, which is below the limit. FakeEngine's default plan
    // writes no answer, so asking the engine could not end in this status.
    cached(-5 * 3600);
    check(false);
    EXPECT_EQ(app::g_check_status, "Showing last successful check");
    EXPECT_EQ(engine.called(), "");
}

TEST_F(UpdateCheck, AnAnswerForAnotherPayloadIsNotTakenFromTheCache) {
    engine.plan(answer_plan);
    // Only a minute old, but given for payload 1.2.0 while 1.3.0 is in use. Age alone is not
    // enough: "current" has to match as well, or an answer from before an app update would be
    // shown after it.
    cached(60, "1.2.0");
    check(false);
    EXPECT_EQ(app::g_check_status, "Update available");
    EXPECT_NE(engine.called(), "");
}

TEST_F(UpdateCheck, ASuccessfulCheckEndsTheCacheWithItsTimeAndIsShownOnTheNextStart) {
    engine.plan(answer_plan);
    const int64_t before = std::time(nullptr);
    check(true);
    ASSERT_EQ(app::g_check_status, "Update available");
    std::string text = olvane_test::read_file(cache);
    size_t at = text.rfind("checked=");
    ASSERT_NE(at, std::string::npos) << text;
    // "checked=" has eight characters, so the tail starts at the number; stoll stops at the line
    // end behind it.
    std::string tail = text.substr(at + 8);
    EXPECT_TRUE(tail.back() == '\n') << text;
    EXPECT_GE(std::stoll(tail), before);
    EXPECT_EQ(text.find("checked="), at); // one line only
    // The copy keeps `cache` itself unchanged, and += adds to the file name without a separator:
    // "app-update.txt.new".
    EXPECT_FALSE(fs::exists(fs::path(cache) += ".new"));

    const int64_t checked = app::g_last_checked;
    // Idle is the state of an app that has just started. The time shown afterwards has to be that
    // of the engine's check, not the moment the cache was read.
    app::g_check = app::Check::Idle;
    check(false);
    EXPECT_EQ(app::g_check_status, "Showing last successful check");
    EXPECT_EQ(app::g_last_checked, checked);
    EXPECT_EQ(app::g_version, "1.4.0");
}

// The engine's answer is taken once, within the bound of its first read, and "checked=" always starts a line of its
// own: an answer without a final line end once gave "version=1.4.0checked=...", and a check at every start.
TEST_F(UpdateCheck, TheCacheKeepsTheAnswerAsReadWithCheckedOnItsOwnLine) {
    // An answer without a final line end gets one; an answer that has one, LF or CR LF, is kept
    // byte for byte. In the last case the bound falls inside the line of x, and the piece of that
    // line already read is dropped too, so `kept` ends after the version line.
    const struct {
        const char *what;
        std::string answer;
        std::string kept; // what the cache holds before its "checked=" line
    } cases[] = {
        {"no final line end", "current=1.3.0\nversion=1.4.0",
         std::string("current=1.3.0\nversion=1.4.0") + app::k_line_end},
        {"a CR LF answer", "current=1.3.0\r\nversion=1.4.0\r\n", "current=1.3.0\r\nversion=1.4.0\r\n"},
        {"a tail past the bound", "current=1.3.0\nversion=1.4.0\n" + std::string(70000, 'x') + "\nurl=https://no/\n",
         "current=1.3.0\nversion=1.4.0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        olvane_test::write_file(engine.dir / "answer.txt", c.answer);
        // Copying a prepared file delivers the answer's exact bytes, such as its CR LF ends or the
        // missing last one.
        engine.plan("copy " + (engine.dir / "answer.txt").generic_u8string() + " {opt:--check-app-update}\n");
        check(true);
        EXPECT_EQ(app::g_check_status, "Update available");
        std::string cached = olvane_test::read_file(cache);
        ASSERT_EQ(cached.rfind(c.kept, 0), 0u) << cached.substr(0, 200);
        std::string rest = cached.substr(c.kept.size());
        EXPECT_EQ(rest.rfind("checked=", 0), 0u) << rest.substr(0, 200);
        EXPECT_EQ(rest.find('\n'), rest.size() - 1) << "one line after the answer";
        EXPECT_FALSE(fs::exists(fs::path(cache) += ".new"));
        // The next start takes it from the cache.
        app::g_check = app::Check::Idle;
        check(false);
        EXPECT_EQ(app::g_check_status, "Showing last successful check");
        EXPECT_EQ(app::g_version, "1.4.0");
        EXPECT_EQ(engine.called(), "");
    }
}

TEST(UpdateFreshness, CheckedTimesNearTheirLimitsDoNotOverflow) {
    // A fixed time makes the edges exact without a clock: an age of k_check_seconds - 1 is fresh,
    // an age of k_check_seconds is not.
    const int64_t now = 1798730699;
    EXPECT_TRUE(app::fresh(now - app::k_check_seconds + 1, now));
    EXPECT_FALSE(app::fresh(now - app::k_check_seconds, now));
    EXPECT_TRUE(app::fresh(now + 5 * 3600, now)) << "a time in the future counts as fresh";
    EXPECT_TRUE(app::fresh(INT64_MAX, now));
    // now - INT64_MIN is larger than an int64_t can hold. Wrapped around it would be negative,
    // which reads as a time in the future and so as fresh.
    EXPECT_FALSE(app::fresh(INT64_MIN, now)) << "no wrap-around into a fresh answer";
    EXPECT_FALSE(app::fresh(INT64_MIN + 1, now));
    EXPECT_FALSE(app::fresh(0, now));
    // An empty answer gets no line end in front of "checked=", while "a=b" needs one to keep the
    // two lines apart.
    EXPECT_EQ(app::cache_text("", 5), std::string("checked=5") + app::k_line_end);
    EXPECT_EQ(app::cache_text("a=b", 5), std::string("a=b") + app::k_line_end + "checked=5" + app::k_line_end);
}

TEST_F(UpdateCheck, ACachedTimeAtTheLimitsOfItsTypeIsNotFresh) {
    engine.plan(answer_plan);
    // The number is INT64_MIN written out, so the limit is tried through the reading of the cache
    // file and not only in fresh().
    olvane_test::write_file(cache, "current=1.3.0\nversion=1.3.5\ntag=v1.3.5\nchecked=-9223372036854775808\n");
    check(false);
    EXPECT_EQ(app::g_check_status, "Update available") << "the engine was asked";
    EXPECT_NE(engine.called(), "");
}

TEST_F(UpdateCheck, CheckForUpdatesAsksTheEngineEvenWithAFreshCacheAndChecksOff) {
    olvane_test::TempDir settings;
    ASSERT_GE(pc_settings_open((settings / "settings.ini").u8string().c_str()), 0);
    ASSERT_EQ(olvane_settings_set("launcher", "check_updates", 0), 1);
    engine.plan(answer_plan);
    // Both reasons not to ask are in force now. The setting comes first: an automatic check stops
    // there and does not even show the cached answer. The manual check passes both.
    cached(60);
    check(false);
    EXPECT_EQ(app::g_check_status, "Automatic checks are off");
    EXPECT_EQ(engine.called(), "");
    check(true);
    EXPECT_EQ(app::g_check_status, "Update available");
    EXPECT_NE(engine.called(), "");
}

TEST_F(UpdateCheck, AnswersThatAreNotNewerSayUpToDate) {
    for (const char *version : {"1.3.0", "1.4.0-rc1"}) {
        // "current" matches the payload, so the answer itself is valid; its version alone, equal
        // or a pre-release, leads to "Up to date".
        engine.plan(std::string("write {opt:--check-app-update} current=1.3.0\\nversion=") + version + "\\n\n");
        check(true);
        EXPECT_EQ(app::g_check_status, "Up to date") << version;
        EXPECT_EQ(app::g_version, "") << version;
    }
}

TEST_F(UpdateCheck, AFailedOrForeignAnswerKeepsThePreviousCache) {
    cached(60);
    // Kept to compare the whole file at the end: three failing checks in a row must not change a
    // byte of it.
    const std::string before = olvane_test::read_file(cache);
    const fs::path answer = fs::path(cache) += ".new";

    // Readable and newer, but given for payload 1.2.0 rather than 1.3.0.
    engine.plan("write {opt:--check-app-update} current=1.2.0\\nversion=9.0.0\\n\n");
    check(true);
    EXPECT_EQ(app::g_check_status, "Could not read the update result. Try checking again.");
    EXPECT_FALSE(fs::exists(answer));

    // Without "current" nothing ties the answer to this payload, so it is refused like a foreign
    // one.
    engine.plan("write {opt:--check-app-update} version=9.0.0\\n\n");
    check(true);
    EXPECT_EQ(app::g_check_status, "Could not read the update result. Try checking again.");

    // The answer is complete, yet the exit code decides: after anything but success the file is
    // not used.
    engine.plan("write {opt:--check-app-update} current=1.3.0\\nversion=9.0.0\\n\nexit 4\n");
    check(true);
    EXPECT_EQ(app::g_check_status, "Could not check for updates. You can still play.");
    EXPECT_FALSE(fs::exists(answer));
    EXPECT_EQ(olvane_test::read_file(cache), before);
    // A failed check neither takes the 9.0.0 nor falls back on the cached 1.3.5.
    EXPECT_EQ(app::g_version, "");
}

TEST_F(UpdateCheck, WithoutAPayloadNoEngineRuns) {
    app::set_payload({});
    check(true);
    EXPECT_EQ(app::g_check_status, "This development copy has no update payload. Open the release page.");
    // Having no payload still ends the check, so nothing keeps waiting for a result.
    EXPECT_EQ(app::g_check, app::Check::Done);
    EXPECT_EQ(engine.called(), "");
}

TEST_F(UpdateCheck, TheEngineThatCannotStartSaysSo) {
    // Takes the runtime out of the payload, so the process cannot be started. It ends in the same
    // sentence as an engine that ran and failed.
    fs::remove_all(engine.payload / "python");
    check(true);
    EXPECT_EQ(app::g_check_status, "Could not check for updates. You can still play.");
}

// The home page's update line alone.
void draw_home_notice(UiResult *) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1100, 720));
    ImGui::Begin("line", nullptr, ImGuiWindowFlags_NoDecoration);
    pc_app_home_notice();
    ImGui::End();
}

// ---- Update line ----------------------------------------------------------------------------------------------------

TEST_F(UpdateCheck, TheUpdateLineChecksAndOpensTheConfirmation) {
    engine.plan(answer_plan);
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    ui.draw = draw_home_notice;
    EXPECT_FALSE(ui.shown("home.update"));
    ASSERT_TRUE(ui.click("updates.check"));
    ASSERT_TRUE(eventually([&] {
        app::poll_check();
        return app::g_check == app::Check::Done;
    }));
    // Cleared first, so that Confirm can only come from the click.
    app::g_stage = app::Stage::None;
    ASSERT_TRUE(ui.click("home.update"));
    EXPECT_EQ(app::g_stage, app::Stage::Confirm);
    app::g_stage = app::Stage::None;
}

TEST_F(UpdateCheck, WithoutANewerAppAnOlderGameOffersToFinishItsUpdate) {
    Frames ui{maint_test::k_width, maint_test::k_height, maint_test::k_settle};
    ui.draw = draw_home_notice;
    // A reference to the app's own record of the installed game: changes show in the next frame,
    // and the record has to be emptied at the end for later tests.
    app::Install &in = app::install();
    in.installed = true;
    in.version = "1.3.0";
    // The same version and commit that FakeEngine gives the payload, so there is nothing to
    // finish.
    in.source_commit = "abcdef0123";
    EXPECT_FALSE(ui.shown("home.build-update")); // the same build
    in.source_commit = "1234567890";
    EXPECT_TRUE(ui.shown("home.build-update")); // another build of the same version
    in.version = "1.2.0";
    EXPECT_TRUE(ui.shown("home.build-update"));
    app::take_answer({{"version", "1.4.0"}});
    EXPECT_FALSE(ui.shown("home.build-update")); // the app update comes first
    EXPECT_TRUE(ui.shown("home.update"));
    in = app::Install();
}

} // namespace
