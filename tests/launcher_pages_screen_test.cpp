// The settings screen in a UI context without a window: events are fed by hand, frame by frame, and the controls
// are found through their UI targets. Covers what a script cannot press: keys and pad shoulder buttons, and a text
// field that still has focus when the window ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app_os.h"
#include "env_scope.h"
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
    // Combos of a short and a long choice list drawn the same way, with what the widest choice needs and the
    // cursor's start, measured in the same frame.
    bool combos = false;
    float combo_start = 0, widest_need = 0, standard_width = 0, filter_label = 0, anisotropy_label = 0;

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
            *result = ui_draw(UI_LAUNCHER, 0, 0, ui.width, ui.height);
            if (probe) {
                ImGui::SetNextWindowPos(ImVec2(300, 300));
                ImGui::SetNextWindowSize(ImVec2(700, 120));
                ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
                pcui::setting_widget(olvane_settings_find("textures", "packs"));
                ImGui::End();
            }
            if (combos) {
                ImGui::SetNextWindowPos(ImVec2(100, 300));
                ImGui::SetNextWindowSize(ImVec2(900, 200));
                ImGui::Begin("combos", nullptr, ImGuiWindowFlags_NoDecoration);
                combo_start = ImGui::GetCursorScreenPos().x;
                const ImGuiStyle &style = ImGui::GetStyle();
                widest_need =
                    ImGui::CalcTextSize("smooth (high quality)").x + 2 * style.FramePadding.x + ImGui::GetFrameHeight();
                standard_width = 14 * ImGui::GetFontSize();
                // A combo's item takes its label beside it too.
                filter_label = ImGui::CalcTextSize("Image scaling").x + style.ItemInnerSpacing.x;
                anisotropy_label = ImGui::CalcTextSize("Anisotropic filtering").x + style.ItemInnerSpacing.x;
                pcui::setting_widget(olvane_settings_find("display", "filter"));
                pcui::setting_widget(olvane_settings_find("display", "anisotropy"));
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
    for (int i = 0; i < 6; ++i)
        ui.press(ImGuiKey_GamepadR1); // Graphics + 6 = App preferences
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
    EXPECT_EQ(saved("packs"), before);                                   // not yet saved
    ASSERT_TRUE(ui.click("launcher.skip"));                              // leaving the field saves it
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
    ASSERT_TRUE(ui.click("Configure")); // Controls
    for (int i = 0; i < 5; ++i)
        ui.press(ImGuiKey_GamepadR1);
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

// Number and choice controls keep their standard width unless the face in use would cut the longest choice; then they
// all grow alike, so their labels still stand in one column.
TEST_F(Screen, ChoiceControlsShowTheLongestChoiceWholeAndKeepOneColumn) {
    combos = true;
    ui.frames(2);
    float x = 0, y = 0;
    ASSERT_TRUE(ui.where("display.anisotropy", &x, &y));
    const float short_list = 2 * (x - combo_start) - anisotropy_label;
    ASSERT_TRUE(ui.where("display.filter", &x, &y));
    const float long_list = 2 * (x - combo_start) - filter_label;
    EXPECT_NEAR(short_list, long_list, 1.0f);
    EXPECT_GE(long_list, std::max(standard_width, widest_need) - 1.0f);
    EXPECT_LT(long_list, standard_width + 200); // grown to the longest choice, not to the line
}

// In a window low enough for the compact footer, the line of a failed save still leaves PLAY whole inside it.
TEST_F(Screen, CompactFooterWithAFailedSaveKeepsPlayInTheWindow) {
    const float low = 400;
    float play_height = 0, bottom_padding = 0;
    ui.width = 640;
    ui.height = low;
    ui.draw = [&](UiResult *result) {
        *result = ui_draw(UI_LAUNCHER, 0, 0, 640, low);
        ImGui::PushFont(nullptr, 30);
        play_height = ImGui::GetFrameHeight();
        ImGui::PopFont();
        bottom_padding = ImGui::GetStyle().WindowPadding.y;
    };
    ui.seek = 4; // a control below the fold is scrolled into view first
    fs::create_directories(dir / "settings.ini.tmp");
    ASSERT_TRUE(ui.click("display.fullscreen"));
    ASSERT_TRUE(ui.click("display.fullscreen.on"));
    ASSERT_TRUE(pcui::save_failed());
    EXPECT_TRUE(ui.shown("Retry save"));
    float x = 0, y = 0;
    ASSERT_TRUE(ui.where("Play", &x, &y));
    EXPECT_LE(y + play_height / 2, low - bottom_padding + 1);
    fs::remove(dir / "settings.ini.tmp");
    ASSERT_TRUE(ui.click("Retry save"));
    EXPECT_FALSE(pcui::save_failed());
}

TEST_F(Screen, AnotherPageOpensAtItsTop) {
    // The pages share one scrolling child: scrolled down on one page, the next must not open part-way down.
    auto content = [] {
        for (ImGuiWindow *window : ImGui::GetCurrentContext()->Windows)
            if (std::string(window->Name).find("settings content") != std::string::npos && window->Active)
                return window;
        return static_cast<ImGuiWindow *>(nullptr);
    };
    ui.height = 420; // short enough that the Graphics page scrolls
    ASSERT_TRUE(ui.click("Configure"));
    ImGuiWindow *window = content();
    ASSERT_NE(window, nullptr);
    ASSERT_GT(window->ScrollMax.y, 0.0f);
    ImGui::SetScrollY(window, window->ScrollMax.y);
    ui.frames(2);
    ASSERT_GT(content()->Scroll.y, 0.0f);
    ui.press(ImGuiKey_GamepadR1);
    ui.frames(2);
    EXPECT_EQ(content()->Scroll.y, 0.0f);
}

// A preset an override refuses saves nothing, so it must not clear the footer of an earlier failed save.
TEST_F(Screen, RefusedPresetKeepsAFailedSaveShown) {
    env_test::ScopedEnv aspect;
    aspect.set("OLVANE_ASPECT", "16:9");
    pc_settings_open(settings.u8string().c_str());
    fs::create_directories(dir / "settings.ini.tmp");
    ASSERT_TRUE(ui.click("Settings"));
    ASSERT_TRUE(ui.click("App preferences"));
    ASSERT_TRUE(ui.click("launcher.skip"));
    ASSERT_TRUE(pcui::save_failed());
    ASSERT_TRUE(ui.click("Back"));
    ASSERT_TRUE(ui.click("experience.change"));
    ASSERT_TRUE(ui.click("experience.apply"));
    EXPECT_TRUE(ui.shown("experience.apply")); // the modal stays open with its error
    EXPECT_TRUE(pcui::save_failed());
    EXPECT_TRUE(ui.shown("Retry save"));
    ASSERT_TRUE(ui.click("experience.cancel"));
    fs::remove(dir / "settings.ini.tmp");
    ASSERT_TRUE(ui.click("Retry save"));
    EXPECT_FALSE(pcui::save_failed());
}
