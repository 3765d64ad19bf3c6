// The settings screen in a UI context without a window: events are fed by hand, frame by frame, and the controls
// are found through their UI targets. Covers what a script cannot press: keys and pad shoulder buttons, and a text
// field that still has focus when the window ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app_os.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr float k_width = 1100, k_height = 720;

std::string file_value(const fs::path &file, const std::string &key) {
    std::string text = olvane_test::read_file(file);
    size_t at = text.find("\n" + key + " = ");
    if (at == std::string::npos) return "<none>";
    size_t start = at + key.size() + 4;
    std::string value = text.substr(start, text.find('\n', start) - start);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return value;
}

struct Screen : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path settings = dir / "settings.ini";
    // A text setting drawn in a window of its own over the page, since the pages of this build hold no text field.
    bool probe = false;

    void SetUp() override {
        app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit"); // targets are recorded only in scripted runs
        app::os::set_env("VANTOR_DATA", dir.path.u8string());
        pc_settings_open(settings.u8string().c_str());
        ui_lock();
        ui_context_begin(nullptr);
        // No renderer: the atlas's textures are asked for and never uploaded, which is all a frame needs here.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_HasGamepad;
        ui_unlock();
        frames(3);
        // The screen keeps its page for the whole process: start every case on Home.
        if (shown("Back")) click("Back");
    }
    void TearDown() override {
        ui_lock();
        ui_context_end();
        ui_unlock();
        pc_settings_open("");
        app::os::unset_env("OLVANE_LAUNCHER_SCRIPT");
        app::os::unset_env("VANTOR_DATA");
    }

    UiResult frame() {
        ui_lock();
        ui_sdl_frame(k_width, k_height, 1);
        ImGui::NewFrame();
        UiResult result = ui_draw(UI_LAUNCHER, 0, 0, k_width, k_height);
        if (probe) {
            ImGui::SetNextWindowPos(ImVec2(300, 300));
            ImGui::SetNextWindowSize(ImVec2(700, 120));
            ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
            pcui::setting_widget(olvane_settings_find("textures", "packs"));
            ImGui::End();
        }
        ImGui::Render();
        ui_unlock();
        return result;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool shown(const char *target) {
        float x, y;
        ui_lock();
        bool found = ui_test_target(target, &x, &y);
        ui_unlock();
        return found;
    }
    void with_io(const std::function<void(ImGuiIO &)> &feed) {
        ui_lock();
        feed(ImGui::GetIO());
        ui_unlock();
    }
    void click(const char *target) {
        float x = 0, y = 0;
        ui_lock();
        bool found = ui_test_target(target, &x, &y);
        ui_unlock();
        ASSERT_TRUE(found) << target;
        with_io([&](ImGuiIO &io) { io.AddMousePosEvent(x, y); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, true); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, false); });
        frames(3); // a tab bar lays its tabs out at the end of its first frame
    }
    void press(ImGuiKey key) {
        with_io([key](ImGuiIO &io) { io.AddKeyEvent(key, true); });
        frame();
        with_io([key](ImGuiIO &io) { io.AddKeyEvent(key, false); });
        frames(2);
    }
    void type(const char *text) {
        with_io([text](ImGuiIO &io) { io.AddInputCharactersUTF8(text); });
        frames(2);
    }
};

} // namespace

TEST_F(Screen, ShoulderButtonsWrapAroundThePages) {
    click("Help"); // Home's Help destination opens page 8
    ASSERT_TRUE(shown("Back"));
    EXPECT_FALSE(shown("launcher.skip"));
    press(ImGuiKey_GamepadR1); // Help -> Graphics
    press(ImGuiKey_GamepadL1); // Graphics -> Help
    press(ImGuiKey_GamepadL1); // Help -> App preferences
    EXPECT_TRUE(shown("launcher.skip"));
    press(ImGuiKey_GamepadR1);
    press(ImGuiKey_GamepadR1); // App preferences -> Help -> Graphics
    EXPECT_FALSE(shown("launcher.skip"));
    for (int i = 0; i < 6; ++i) press(ImGuiKey_GamepadR1); // Graphics + 6 = App preferences
    EXPECT_TRUE(shown("launcher.skip"));
}

TEST_F(Screen, EscapeGoesBackHome) {
    click("Configure");
    ASSERT_TRUE(shown("Back"));
    EXPECT_FALSE(shown("Settings"));
    press(ImGuiKey_Escape);
    EXPECT_TRUE(shown("Settings")); // Home again
    EXPECT_FALSE(shown("Back"));
}

TEST_F(Screen, EscapeInATextFieldStaysOnThePage) {
    click("Settings");
    click("App preferences");
    probe = true;
    frames(2);
    click("textures.packs");
    type("x");
    press(ImGuiKey_Escape); // leaves the field only
    EXPECT_TRUE(shown("Back"));
    EXPECT_TRUE(shown("launcher.skip"));
    press(ImGuiKey_Escape); // the field is no longer active: now the page is left
    EXPECT_FALSE(shown("Back"));
}

TEST_F(Screen, TextFieldSavesWhenLeftNotAtEachKeystroke) {
    std::string before = file_value(settings, "packs");
    ASSERT_EQ(before, "verilune-hd");
    click("Settings");
    click("App preferences");
    probe = true;
    frames(2);
    click("textures.packs");
    with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_End, true); });
    frame();
    with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_End, false); });
    type(";faces");
    EXPECT_EQ(pcui::get_text("textures", "packs"), "verilune-hd;faces"); // set at once
    EXPECT_EQ(file_value(settings, "packs"), before);                    // not yet saved
    click("launcher.skip");                                              // leaving the field saves it
    EXPECT_EQ(file_value(settings, "packs"), "verilune-hd;faces");
}

TEST_F(Screen, TextFieldStillEditedIsSavedAtTheEnd) {
    click("Settings");
    click("App preferences");
    probe = true;
    frames(2);
    click("textures.packs");
    type("-2");
    ASSERT_NE(file_value(settings, "packs"), pcui::get_text("textures", "packs"));
    ui_lock();
    ui_save_pending_edit(); // the window ends while the field has focus
    ui_unlock();
    EXPECT_EQ(file_value(settings, "packs"), pcui::get_text("textures", "packs"));
}

TEST_F(Screen, PageSwitchedAwayFromAnEditSavesIt) {
    click("Settings");
    click("App preferences");
    probe = true;
    frames(2);
    click("textures.packs");
    type("-3");
    probe = false; // the field is gone without having been left
    frames(3);
    EXPECT_EQ(file_value(settings, "packs"), pcui::get_text("textures", "packs"));
}

TEST_F(Screen, FailedSaveShowsRetryUntilASaveWorks) {
    fs::create_directories(dir / "settings.ini.tmp");
    click("Settings");
    click("App preferences");
    click("launcher.skip");
    EXPECT_TRUE(pcui::save_failed());
    EXPECT_TRUE(shown("Retry save"));
    click("Retry save");
    EXPECT_TRUE(shown("Retry save")); // still failing
    fs::remove(dir / "settings.ini.tmp");
    click("Retry save");
    EXPECT_FALSE(pcui::save_failed());
    EXPECT_FALSE(shown("Retry save"));
    EXPECT_EQ(file_value(settings, "skip"), "true");
}

TEST_F(Screen, QuitAndPlayAreTheFrameResult) {
    float x, y;
    ui_lock();
    ASSERT_TRUE(ui_test_target("Play", &x, &y));
    ui_unlock();
    with_io([&](ImGuiIO &io) { io.AddMousePosEvent(x, y); });
    frame();
    with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, true); });
    frame();
    with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, false); });
    UiResult result = frame();
    EXPECT_TRUE(result.play);
    EXPECT_FALSE(result.leave);
    EXPECT_FALSE(result.setup);
}

TEST_F(Screen, BackHomeFocusesTheDestinationThatLedThere) {
    click("Configure");     // Controls
    for (int i = 0; i < 5; ++i) press(ImGuiKey_GamepadR1);
    ASSERT_TRUE(shown("launcher.skip")); // Controls + 5 = App preferences: the route opened Controls
    press(ImGuiKey_Escape);
    ASSERT_TRUE(shown("Configure"));
    // A player on the keyboard sees the focus (the clicks above hid it); Enter presses the focused button: the
    // Controls destination again, not PLAY, which holds the focus on a first frame.
    ui_lock();
    ImGui::SetNavCursorVisible(true);
    ui_unlock();
    with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Enter, true); });
    UiResult pressed = frame();
    with_io([](ImGuiIO &io) { io.AddKeyEvent(ImGuiKey_Enter, false); });
    UiResult released = frame();
    frames(3);
    EXPECT_FALSE(pressed.play || released.play);
    EXPECT_TRUE(shown("Back"));
    EXPECT_FALSE(shown("launcher.skip"));
}
