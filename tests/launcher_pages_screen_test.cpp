// The settings screen in a UI context without a window: events are fed by hand, frame by frame, and the controls
// are found through their UI targets. Covers what a script cannot press: keys and pad shoulder buttons, and a text
// field that still has focus when the window ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app_os.h"
#include "ini_text.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"
#include "test_support.h"
#include "ui_frames.h"

namespace fs = std::filesystem;

namespace {

constexpr float k_width = 1100, k_height = 720;

struct Screen : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path settings = dir / "settings.ini";
    // A text setting drawn in a window of its own over the page, since the pages of this build hold no text field.
    bool probe = false;

    ui_frames::Frames ui;

    // A key's value as settings.ini holds it ("<none>" when the file lacks it).
    std::string saved(const std::string &key) const {
        return ini_test::key_value(olvane_test::read_file(settings), key);
    }

    void SetUp() override {
        app::os::set_env("VANTOR_DATA", dir.path.u8string());
        pc_settings_open(settings.u8string().c_str());
        ui.width = k_width;
        ui.height = k_height;
        ui.draw = [this](UiResult *result) {
            *result = ui_draw(UI_LAUNCHER, 0, 0, k_width, k_height);
            if (probe) {
                ImGui::SetNextWindowPos(ImVec2(300, 300));
                ImGui::SetNextWindowSize(ImVec2(700, 120));
                ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
                pcui::setting_widget(olvane_settings_find("textures", "packs"));
                ImGui::End();
            }
        };
        ui.open();
        ui.frames(3);
        // The screen keeps its page for the whole process: start every case on Home.
        if (ui.shown("Back")) {
            ASSERT_TRUE(ui.click("Back"));
        }
    }
    void TearDown() override {
        ui.close();
        pc_settings_open("");
        app::os::unset_env("VANTOR_DATA");
    }
};

} // namespace

TEST_F(Screen, ShoulderButtonsWrapAroundThePages) {
    ASSERT_TRUE(ui.click("Help")); // Home's Help destination opens page 8
    ASSERT_TRUE(ui.shown("Back"));
    EXPECT_FALSE(ui.shown("launcher.skip"));
    ui.press(ImGuiKey_GamepadR1); // Help -> Graphics
    ui.press(ImGuiKey_GamepadL1); // Graphics -> Help
    ui.press(ImGuiKey_GamepadL1); // Help -> App preferences
    EXPECT_TRUE(ui.shown("launcher.skip"));
    ui.press(ImGuiKey_GamepadR1);
    ui.press(ImGuiKey_GamepadR1); // App preferences -> Help -> Graphics
    EXPECT_FALSE(ui.shown("launcher.skip"));
    for (int i = 0; i < 6; ++i) ui.press(ImGuiKey_GamepadR1); // Graphics + 6 = App preferences
    EXPECT_TRUE(ui.shown("launcher.skip"));
}

TEST_F(Screen, EscapeGoesBackHome) {
    ASSERT_TRUE(ui.click("Configure"));
    ASSERT_TRUE(ui.shown("Back"));
    EXPECT_FALSE(ui.shown("Settings"));
    ui.press(ImGuiKey_Escape);
    EXPECT_TRUE(ui.shown("Settings")); // Home again
    EXPECT_FALSE(ui.shown("Back"));
}

TEST_F(Screen, EscapeInATextFieldStaysOnThePage) {
    ASSERT_TRUE(ui.click("Settings"));
    ASSERT_TRUE(ui.click("App preferences"));
    probe = true;
    ui.frames(2);
    ASSERT_TRUE(ui.click("textures.packs"));
    ui.type("x");
    ui.press(ImGuiKey_Escape); // leaves the field only
    EXPECT_TRUE(ui.shown("Back"));
    EXPECT_TRUE(ui.shown("launcher.skip"));
    ui.press(ImGuiKey_Escape); // the field is no longer active: now the page is left
    EXPECT_FALSE(ui.shown("Back"));
}

TEST_F(Screen, TextFieldSavesWhenLeftNotAtEachKeystroke) {
    std::string before = saved("packs");
    ASSERT_EQ(before, "verilune-hd");
    ASSERT_TRUE(ui.click("Settings"));
    ASSERT_TRUE(ui.click("App preferences"));
    probe = true;
    ui.frames(2);
    ASSERT_TRUE(ui.click("textures.packs"));
    ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_End, true); });
    ui.frame();
    ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_End, false); });
    ui.type(";faces");
    EXPECT_EQ(pcui::get_text("textures", "packs"), "verilune-hd;faces"); // set at once
    EXPECT_EQ(saved("packs"), before); // not yet saved
    ASSERT_TRUE(ui.click("launcher.skip")); // leaving the field saves it
    EXPECT_EQ(saved("packs"), "verilune-hd;faces");
}

TEST_F(Screen, TextFieldStillEditedIsSavedAtTheEnd) {
    ASSERT_TRUE(ui.click("Settings"));
    ASSERT_TRUE(ui.click("App preferences"));
    probe = true;
    ui.frames(2);
    ASSERT_TRUE(ui.click("textures.packs"));
    ui.type("-2");
    ASSERT_NE(saved("packs"), pcui::get_text("textures", "packs"));
    ui_lock();
    ui_save_pending_edit(); // the window ends while the field has focus
    ui_unlock();
    EXPECT_EQ(saved("packs"), pcui::get_text("textures", "packs"));
}

TEST_F(Screen, PageSwitchedAwayFromAnEditSavesIt) {
    ASSERT_TRUE(ui.click("Settings"));
    ASSERT_TRUE(ui.click("App preferences"));
    probe = true;
    ui.frames(2);
    ASSERT_TRUE(ui.click("textures.packs"));
    ui.type("-3");
    probe = false; // the field is gone without having been left
    ui.frames(3);
    EXPECT_EQ(saved("packs"), pcui::get_text("textures", "packs"));
}

TEST_F(Screen, FailedSaveShowsRetryUntilASaveWorks) {
    fs::create_directories(dir / "settings.ini.tmp");
    ASSERT_TRUE(ui.click("Settings"));
    ASSERT_TRUE(ui.click("App preferences"));
    ASSERT_TRUE(ui.click("launcher.skip"));
    EXPECT_TRUE(pcui::save_failed());
    EXPECT_TRUE(ui.shown("Retry save"));
    ASSERT_TRUE(ui.click("Retry save"));
    EXPECT_TRUE(ui.shown("Retry save")); // still failing
    fs::remove(dir / "settings.ini.tmp");
    ASSERT_TRUE(ui.click("Retry save"));
    EXPECT_FALSE(pcui::save_failed());
    EXPECT_FALSE(ui.shown("Retry save"));
    EXPECT_EQ(saved("skip"), "true");
}

TEST_F(Screen, QuitAndPlayAreTheFrameResult) {
    float x, y;
    ui_lock();
    ASSERT_TRUE(ui_test_target("Play", &x, &y));
    ui_unlock();
    ui.with_io([&](ImGuiIO &io) { io.AddMousePosEvent(x, y); });
    ui.frame();
    ui.with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, true); });
    ui.frame();
    ui.with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, false); });
    UiResult result = ui.frame();
    EXPECT_TRUE(result.play);
    EXPECT_FALSE(result.leave);
    EXPECT_FALSE(result.setup);
}

TEST_F(Screen, BackHomeFocusesTheDestinationThatLedThere) {
    ASSERT_TRUE(ui.click("Configure"));     // Controls
    for (int i = 0; i < 5; ++i) ui.press(ImGuiKey_GamepadR1);
    ASSERT_TRUE(ui.shown("launcher.skip")); // Controls + 5 = App preferences: the route opened Controls
    ui.press(ImGuiKey_Escape);
    ASSERT_TRUE(ui.shown("Configure"));
    // A player on the keyboard sees the focus (the clicks above hid it); Enter presses the focused button: the
    // Controls destination again, not PLAY, which holds the focus on a first frame.
    ui_lock();
    ImGui::SetNavCursorVisible(true);
    ui_unlock();
    ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Enter, true); });
    UiResult pressed = ui.frame();
    ui.with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Enter, false); });
    UiResult released = ui.frame();
    ui.frames(3);
    EXPECT_FALSE(pressed.play || released.play);
    EXPECT_TRUE(ui.shown("Back"));
    EXPECT_FALSE(ui.shown("launcher.skip"));
}
