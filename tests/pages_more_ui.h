// One launcher page drawn alone in a UI context without a window: the page fills a window tall enough that nothing
// is clipped, its controls are found through their UI targets, and the text it drew is captured each frame.
#pragma once

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "app_os.h"
#include "ini_text.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"
#include "test_support.h"
#include "ui_frames.h"

namespace pages_more {

constexpr float k_width = 1200, k_height = 14000;

struct PageUi : ::testing::Test {
    olvane_test::TempDir dir;
    std::filesystem::path data = dir / "data";
    std::filesystem::path settings = data / "settings.ini";
    std::function<void()> draw; // the page
    ui_frames::Frames ui;

    void SetUp() override {
        std::filesystem::create_directories(data);
        app::os::set_env("VANTOR_DATA", data.u8string());
        pc_settings_open(settings.u8string().c_str());
        ui.width = k_width;
        ui.height = k_height;
        ui.capture_text = true;
        ui.seek = 4;
        ui.draw = [this](UiResult *) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(k_width, k_height));
            ImGui::Begin("page under test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            if (draw)
                draw();
            ImGui::End();
        };
        ui.open();
    }
    void TearDown() override {
        ui_lock();
        ui_capture_cancel();
        ui_unlock();
        ui.close();
        pc_settings_open("");
        app::os::unset_env("VANTOR_DATA");
    }

    // The close button in the title bar of the named popup window.
    void close_window(const char *name) {
        ui_lock();
        ImGuiWindow *window = ImGui::FindWindowByName(name);
        ImVec2 at;
        if (window) {
            ImRect bar = window->TitleBarRect();
            const ImGuiStyle &style = ImGui::GetStyle();
            at = ImVec2(bar.Max.x - style.FramePadding.x - ImGui::GetFontSize() * 0.5f,
                        bar.Min.y + style.FramePadding.y + ImGui::GetFontSize() * 0.5f);
        }
        ui_unlock();
        ASSERT_NE(window, nullptr) << name;
        ui.click_at(at.x, at.y);
    }
    std::string setting_text(const char *section, const char *key) {
        const OlvaneSetting *s = olvane_settings_find(section, key);
        if (!s)
            return "<none>";
        char buf[OLVANE_SETTING_TEXT_MAX];
        return olvane_settings_format(s, s->stored, buf, sizeof buf);
    }
    // A key's value as settings.ini holds it ("<none>" when the file lacks it).
    std::string file_value(const std::string &key) const {
        return ini_test::key_value(olvane_test::read_file(settings), key);
    }
};

} // namespace pages_more
