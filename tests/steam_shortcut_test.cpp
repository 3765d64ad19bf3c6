// The Steam shortcut against the stand-in playing the setup engine's Steam commands: the section of repair and
// recovery and the button beside PLAY drawn in a UI context without a window, and uninstall's removal.
#include "ui_frames.h"

#include "app.h"
#include "app_process.h"
#include "payload_fixture.h"
#include "start_up.h"
#include "app_screens.h"
#include "steam.h"
#include "text_count.h"

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;

using text_test::count_of;

namespace {

// An answer file as the engine writes it.
std::string answer(const char *steam, const char *user, bool running, bool added, bool outdated,
                   const char *message = nullptr) {
    std::string text = std::string("{\"steam\": \"") + steam + "\", \"user\": \"" + user +
                       "\", \"running\": " + (running ? "true" : "false") +
                       ", \"added\": " + (added ? "true" : "false") +
                       ", \"outdated\": " + (outdated ? "true" : "false") + ", \"details\": \"one\\ntwo\"";
    if (message)
        text += std::string(", \"message\": \"") + message + "\"";
    return text + "}";
}

struct Steam : ::testing::Test {
    olvane_test::TempDir dir;
    ui_frames::Frames ui;
    fs::path plan = dir / "plan.txt";
    fs::path log = dir / "standin.log";
    bool home = false; // draw the button beside PLAY instead of the section
    bool section = true;

    void SetUp() override {
        app::os::set_env("VANTOR_APP_USER_BASE", (dir / "user").u8string());
        app::os::set_env("OLVANE_STANDIN_PLAN", plan.u8string());
        app::os::set_env("OLVANE_STANDIN_LOG", log.u8string());
        fs::path payload = dir / "payload";
        payload_test::make_payload(payload, payload_test::Engine::none);
        app::set_payload(payload);
        app::install().root = dir / "install";
        ui.open();
        ui.draw = [this](UiResult *) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(ui_frames::k_width, ui_frames::k_height));
            ImGui::Begin("steam test", nullptr, ImGuiWindowFlags_NoDecoration);
            if (section)
                app::steam_section();
            if (home) {
                float width = app::steam_play_width();
                if (width > 0)
                    app::steam_play_button(width, 40);
            }
            ImGui::End();
        };
        app::steam_section_reset();
    }
    void TearDown() override {
        // Every request this case started has been answered before the next one begins.
        EXPECT_TRUE(ui.until([] { return !app::steam_busy(); }));
        ui.close();
        app::install() = app::Install{};
        app::set_payload(fs::path());
        app::os::unset_env("OLVANE_STANDIN_PLAN");
        app::os::unset_env("OLVANE_STANDIN_LOG");
    }

    // One answer per command; every run logs its command, and "closing" when it may close Steam.
    void engine(const std::string &status, const std::string &add, int add_exit = 0, const std::string &remove = "{}") {
        std::ostringstream text;
        text << "log {opt:--steam}\n"
             << "on --close-steam\nlog closing\n"
             << "on status\nwrite {opt:--steam-result} " << status << "\n"
             << "on add\nwrite {opt:--steam-result} " << add << "\nexit " << add_exit << "\n"
             << "on remove\nwrite {opt:--steam-result} " << remove << "\n";
        olvane_test::write_file(plan, text.str());
    }
    std::string calls() { return olvane_test::read_file(log); }
    bool settle() {
        return ui.until([] { return !app::steam_busy(); });
    }
};

} // namespace

// Runs first, before any answer has arrived in this process.
TEST_F(Steam, EngineThatCannotStartIsShownInPlaceOfSteam) {
    home = true;
    app::set_payload(fs::path());
    app::steam_section_reset();
    ui.frames(3);
    EXPECT_FALSE(app::steam_busy());
    EXPECT_FALSE(ui.shown("steam.add"));
    EXPECT_FALSE(ui.shown("steam.remove"));
    EXPECT_EQ(app::steam_play_width(), 0);
    EXPECT_FALSE(fs::exists(log));
}

// The one-time fix is tried once per process.
TEST_F(Steam, OutdatedShortcutIsFixedOnceWhileSteamIsClosed) {
    engine(answer("/steam", "Ann", false, true, true), answer("/steam", "Ann", false, true, false));
    ASSERT_TRUE(ui.until([&] { return count_of(calls(), "add") == 1 && !app::steam_busy(); }));
    EXPECT_EQ(calls(), "status\nadd\n"); // without closing Steam
    EXPECT_TRUE(ui.shown("steam.remove"));
    EXPECT_FALSE(ui.shown("steam.update"));

    // Another outdated answer later in the same process starts nothing by itself.
    engine(answer("/steam", "Ann", false, true, true), answer("/steam", "Ann", false, true, false));
    app::steam_section_reset();
    ASSERT_TRUE(ui.until([&] { return count_of(calls(), "status") == 2 && !app::steam_busy(); }));
    ui.frames(3);
    EXPECT_EQ(calls(), "status\nadd\nstatus\n");
    EXPECT_TRUE(ui.shown("steam.update"));
    EXPECT_TRUE(ui.shown("steam.remove"));
}

TEST_F(Steam, AddWhileSteamRunsAsksFirstThenClosesIt) {
    engine(answer("/steam", "Ann", true, false, false), answer("/steam", "Ann", false, true, false));
    ASSERT_TRUE(ui.until([] { return !app::steam_busy(); }));
    ui.until([&] { return ui.shown("steam.add"); });
    ASSERT_TRUE(ui.click("steam.add"));
    ui.frames(3);
    EXPECT_EQ(calls(), "status\n"); // nothing runs before the player answers
    EXPECT_TRUE(app::steam_asking());
    EXPECT_FALSE(ui.shown("steam.add"));

    // Cancel and Back both drop the question.
    ASSERT_TRUE(ui.click("steam.cancel"));
    EXPECT_FALSE(app::steam_asking());
    ASSERT_TRUE(ui.click("steam.add"));
    ui.press(ImGuiKey_Escape);
    EXPECT_FALSE(app::steam_asking());

    ASSERT_TRUE(ui.click("steam.add"));
    ASSERT_TRUE(ui.click("steam.close"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls(), "status\nadd\nclosing\n");
    ui.frames(2);
    EXPECT_TRUE(ui.shown("steam.remove"));
}

TEST_F(Steam, HomeButtonAddsThenShowsInSteam) {
    section = false;
    home = true;
    engine(answer("/steam", "Ann", false, false, false), answer("/steam", "Ann", false, true, false));
    ASSERT_TRUE(ui.until([&] { return ui.shown("home.steam") && !app::steam_busy(); }));
    ASSERT_TRUE(ui.click("home.steam"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls(), "status\nadd\n");
    // Added in this process: the disabled "IN STEAM" stays beside PLAY.
    ui.frames(2);
    EXPECT_TRUE(ui.shown("home.steam"));
    EXPECT_GT(app::steam_play_width(), 0);
}

TEST_F(Steam, HomeDialogAfterSteamStartedMeanwhileAndAFailure) {
    section = false;
    home = true;
    // Added in an earlier case of this process: reset the library first so the button offers an add.
    engine(answer("/steam", "Ann", false, false, false), answer("/steam", "Ann", true, false, false), 4);
    ASSERT_TRUE(ui.until([&] { return ui.shown("home.steam") && !app::steam_busy(); }));
    ASSERT_TRUE(ui.click("home.steam"));
    // Steam was started between the status answer and the add: exit 4 asks the player.
    ASSERT_TRUE(ui.until([] { return app::steam_asking(); }));
    ASSERT_TRUE(ui.until([&] { return ui.shown("steam.close"); }));

    engine(answer("/steam", "Ann", false, false, false), answer("/steam", "Ann", false, false, false, "Steam is busy"),
           1);
    ASSERT_TRUE(ui.click("steam.close"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(count_of(calls(), "closing"), 1u) << calls();
    ASSERT_TRUE(ui.until([&] { return ui.shown("steam.ok"); }));
    ASSERT_TRUE(ui.click("steam.ok"));
    ui.frames(2);
    EXPECT_FALSE(ui.shown("steam.ok"));
    EXPECT_TRUE(ui.shown("home.steam"));
}

TEST_F(Steam, NoSteamAccountShowsNoHomeButton) {
    home = true;
    engine(answer("/steam", "", false, false, false), answer("/steam", "", false, true, false));
    ASSERT_TRUE(settle());
    ui.until([&] { return ui.shown("steam.add"); });
    EXPECT_TRUE(ui.shown("steam.add"));
    EXPECT_EQ(app::steam_play_width(), 0);
    EXPECT_FALSE(ui.shown("home.steam"));
}

TEST_F(Steam, UninstallRemovesOnlyWhatThisAppAdded) {
    olvane_test::write_file(plan, "log {arg:5} {arg:6} {arg:13} {arg:14}\nwrite {opt:--steam-result} "
                                  "{\"message\": \"Removed from Steam\"}\nexit 0\n");
    std::string message = "old";
    EXPECT_TRUE(app::steam_remove_now(&message)); // no steam.json: nothing was ever added
    EXPECT_EQ(message, "");
    EXPECT_FALSE(fs::exists(log));

    fs::path state = app::state_dir();
    olvane_test::write_file(state / "steam.json", "{}");
    EXPECT_TRUE(app::steam_remove_now(&message));
    EXPECT_EQ(message, "Removed from Steam");
    EXPECT_EQ(calls(), "--steam remove --close-steam --install-dir\n");
    EXPECT_FALSE(fs::exists(state / "steam-uninstall.json"));

    olvane_test::write_file(plan, "write {opt:--steam-result} {\"message\": \"Steam is locked\"}\nexit 1\n");
    EXPECT_FALSE(app::steam_remove_now(&message));
    EXPECT_EQ(message, "Steam is locked");
}

// No answer file at all reads as an empty answer: Steam counts as not installed, and a failed run says so.
TEST_F(Steam, AnEngineThatAnswersNothing) {
    ui.capture_text = true;
    olvane_test::write_file(plan, "log {opt:--steam}\nexit 1\n");
    app::steam_section_reset();
    ASSERT_TRUE(ui.until([&] { return count_of(calls(), "status") == 1 && !app::steam_busy(); }));
    ui.frames(2);
    EXPECT_TRUE(ui.has("Steam could not be changed")) << ui.text;
    EXPECT_FALSE(ui.shown("steam.add"));

    olvane_test::write_file(plan, "log {opt:--steam}\nexit 0\n");
    app::steam_section_reset();
    ASSERT_TRUE(ui.until([&] { return count_of(calls(), "status") == 2 && !app::steam_busy(); }));
    ui.frames(2);
    EXPECT_TRUE(ui.has("Steam is not installed on this computer.")) << ui.text;
}
