// One launcher page drawn alone in a UI context without a window: the page fills a window tall enough that nothing
// is clipped, its controls are found through their UI targets, and the text it drew is captured each frame.
#pragma once

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "app_os.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"
#include "test_support.h"

namespace pages_more {

constexpr float k_width = 1200, k_height = 14000;

struct PageUi : ::testing::Test {
    olvane_test::TempDir dir;
    std::filesystem::path data = dir / "data";
    std::filesystem::path settings = data / "settings.ini";
    std::function<void()> draw;
    std::string text; // everything the last frame drew as text

    void SetUp() override {
        std::filesystem::create_directories(data);
        app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit"); // targets are recorded only in scripted runs
        app::os::set_env("VANTOR_DATA", data.u8string());
        pc_settings_open(settings.u8string().c_str());
        ui_lock();
        ui_context_begin(nullptr);
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_HasGamepad;
        ui_unlock();
    }
    void TearDown() override {
        ui_lock();
        ui_capture_cancel();
        ui_context_end();
        ui_unlock();
        pc_settings_open("");
        app::os::unset_env("OLVANE_LAUNCHER_SCRIPT");
        app::os::unset_env("VANTOR_DATA");
    }

    void frame() {
        ui_lock();
        ui_sdl_frame(k_width, k_height, 1);
        ImGui::NewFrame();
        ui_clear_targets();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(k_width, k_height));
        ImGui::Begin("page under test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::LogToBuffer();
        if (draw) draw();
        text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        ui_unlock();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool shown(const std::string &target, float *x = nullptr, float *y = nullptr) {
        float px = 0, py = 0;
        ui_lock();
        bool found = ui_test_target(target.c_str(), &px, &py);
        ui_unlock();
        if (x) *x = px;
        if (y) *y = py;
        return found;
    }
    bool has(const std::string &words) const { return text.find(words) != std::string::npos; }
    void with_io(const std::function<void(ImGuiIO &)> &feed) {
        ui_lock();
        feed(ImGui::GetIO());
        ui_unlock();
    }
    void click_at(float x, float y) {
        with_io([&](ImGuiIO &io) { io.AddMousePosEvent(x, y); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, true); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, false); });
        frames(2);
    }
    void click(const std::string &target) {
        float x = 0, y = 0;
        bool found = false;
        for (int i = 0; i < 4 && !found; ++i) {
            frame();
            found = shown(target, &x, &y);
        }
        ASSERT_TRUE(found) << target;
        click_at(x, y);
    }
    void press(ImGuiKey key) {
        with_io([key](ImGuiIO &io) { io.AddKeyEvent(key, true); });
        frame();
        with_io([key](ImGuiIO &io) { io.AddKeyEvent(key, false); });
        frames(2);
    }
    void type(const char *chars) {
        with_io([chars](ImGuiIO &io) { io.AddInputCharactersUTF8(chars); });
        frames(2);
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
        click_at(at.x, at.y);
    }
    std::string setting_text(const char *section, const char *key) {
        const OlvaneSetting *s = olvane_settings_find(section, key);
        if (!s) return "<none>";
        char buf[OLVANE_SETTING_TEXT_MAX];
        return olvane_settings_format(s, s->stored, buf, sizeof buf);
    }
    // A key's value as settings.ini holds it ("<none>" when the file lacks it).
    std::string file_value(const std::string &key) {
        std::string all = olvane_test::read_file(settings);
        size_t at = all.find("\n" + key + " = ");
        if (at == std::string::npos) return "<none>";
        size_t start = at + key.size() + 4;
        std::string value = all.substr(start, all.find('\n', start) - start);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        return value;
    }
};

} // namespace pages_more
