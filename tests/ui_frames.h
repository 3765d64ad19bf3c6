// A UI context without a window for the app's own pages: each frame draws what the test hands it, controls are
// found and clicked through their UI targets, and the text a frame drew can be read back.
#pragma once

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "app_os.h"
#include "pc_ui.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ui_frames {

constexpr float k_width = 1100, k_height = 900;

struct Frames {
    std::function<void(UiResult *)> draw;
    float width = k_width, height = k_height;
    int settle = 0;            // frames drawn before shown() and click() look for a control
    int seek = 1;              // frames click() draws, looking after each, before it gives up on a control
    bool capture_text = false; // keep what each frame drew as text in `text`
    int log_depth = -1;        // tree depth the text log opens by itself (-1: the UI library's default)
    std::string text;
    UiResult last{};   // the last frame's result; after a click, the result of the frame that acted
    bool left = false; // some frame asked to leave
    bool opened = false;

    Frames() = default;
    // Opened for the life of the object, at the given size, looking only after `settle_frames` frames.
    Frames(float w, float h, int settle_frames) : width(w), height(h), settle(settle_frames) { open(); }
    ~Frames() {
        if (opened)
            close();
    }
    Frames(const Frames &) = delete;
    Frames &operator=(const Frames &) = delete;

    void open() {
        app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit"); // targets are recorded only in scripted runs
        ui_lock();
        ui_context_begin(nullptr);
        // No renderer: the atlas's textures are asked for and never uploaded, which is all a frame needs here.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_HasGamepad;
        ui_unlock();
        opened = true;
    }
    void close() {
        ui_lock();
        ui_context_end();
        ui_unlock();
        app::os::unset_env("OLVANE_LAUNCHER_SCRIPT");
        opened = false;
    }

    UiResult frame() {
        ui_lock();
        ui_clear_targets();
        ui_sdl_frame(width, height, 1);
        ImGui::NewFrame();
        if (capture_text)
            ImGui::LogToBuffer(log_depth);
        UiResult result{};
        if (draw)
            draw(&result);
        if (capture_text) {
            text = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
            GImGui->LogBuffer.clear();
        }
        ImGui::Render();
        ui_unlock();
        last = result;
        left = left || result.leave;
        return result;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    bool has(const std::string &words) const { return text.find(words) != std::string::npos; }
    // Draws frames until `done` holds, up to `ms` of wall time.
    bool until(const std::function<bool()> &done, int ms = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool shown(const char *target) {
        frames(settle);
        float x, y;
        return where(target, &x, &y);
    }
    bool shown(const std::string &target) { return shown(target.c_str()); }
    void with_io(const std::function<void(ImGuiIO &)> &feed) {
        ui_lock();
        feed(ImGui::GetIO());
        ui_unlock();
    }
    // Where the control was drawn in the last frame; false when it was not there to see.
    bool where(const char *target, float *x, float *y) {
        ui_lock();
        bool found = ui_test_target(target, x, y);
        ui_unlock();
        return found;
    }
    bool still_at(const char *target, float x, float y) {
        float now_x = 0, now_y = 0;
        return where(target, &now_x, &now_y) && now_x == x && now_y == y;
    }
    void mouse_to(float x, float y) {
        with_io([&](ImGuiIO &io) { io.AddMousePosEvent(x, y); });
        frame();
    }
    UiResult button(bool down) {
        with_io([down](ImGuiIO &io) { io.AddMouseButtonEvent(0, down); });
        return frame();
    }
    // Clicks the control; true when it was there to click. The page may move while the pointer gets there (an
    // answer from another thread changes a line above it): the button goes down only where the control was drawn
    // in that very frame, and a press that the page moved away from is let go off the control and tried again. A
    // control that moves while the button is down fails the click.
    bool click(const char *target) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            float x = 0, y = 0;
            frames(settle > 1 ? settle - 1 : 0);
            bool found = false;
            for (int look = 0; look < seek && !found; ++look) {
                frame();
                found = where(target, &x, &y);
            }
            if (!found)
                return false;
            mouse_to(x, y);
            if (!still_at(target, x, y))
                continue;
            button(true);
            const bool held = still_at(target, x, y);
            bool moved = false;
            UiResult acted{};
            if (held) {
                acted = button(false);
                moved = !still_at(target, x, y);
                mouse_to(-1, -1);
            } else {
                mouse_to(-1, -1);
                button(false);
            }
            frames(2);
            if (moved) {
                // Whether it counted depends on how far it went: the case must let the page settle first.
                ADD_FAILURE() << target << " moved while the button was down";
                return false;
            }
            if (held) {
                last = acted;
                return true;
            }
        }
        ADD_FAILURE() << target << " kept moving under the pointer";
        return false;
    }
    bool click(const std::string &target) { return click(target.c_str()); }
    // Presses and lets go at a point, wherever the controls are.
    void click_at(float x, float y) {
        mouse_to(x, y);
        button(true);
        button(false);
        frame();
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
};

} // namespace ui_frames
