// What the maintenance tests share: a payload folder whose runtime is the stand-in (so the setup engine is whatever
// plan the test writes), a private per-user base and log folder, and a UI context without a window in which the
// app's pages are drawn frame by frame and pressed through their UI targets.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app.h"
#include "app_os.h"
#include "pc_ui.h"
#include "start_up.h"
#include "test_support.h"

namespace maint_test {

namespace fs = std::filesystem;

inline bool windows_build() { return std::string(OLVANE_EXE_SUFFIX) == ".exe"; }

// The setup engine of a test: the stand-in as the payload's runtime, running `plan`.
struct FakeEngine {
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    fs::path user = dir / "user";
    fs::path logs = dir / "logs";
    fs::path calls = dir / "calls.log";

    FakeEngine() {
        fs::path runtime = windows_build() ? payload / "python" / "python.exe" : payload / "python" / "bin" / "python3";
        fs::create_directories(runtime.parent_path());
        fs::copy_file(olvane_test::standin_path(), runtime, fs::copy_options::overwrite_existing);
        olvane_test::write_file(payload / "engine" / "engine.py", "# the stand-in runs the plan instead\n");
        fs::create_directories(user);
        app::set_payload(payload);
        app::set_payload_fields("1.3.0", "abcdef0123");
        app::os::set_env("VANTOR_APP_USER_BASE", user.u8string());
        app::os::set_env("VANTOR_LOG_DIR", logs.u8string());
        app::os::set_env("OLVANE_STANDIN_PLAN", (dir / "plan.txt").u8string());
        app::os::set_env("OLVANE_STANDIN_LOG", calls.u8string());
        plan("exit 0\n");
    }
    ~FakeEngine() {
        app::set_payload({});
        for (const char *name : {"VANTOR_APP_USER_BASE", "VANTOR_LOG_DIR", "OLVANE_STANDIN_PLAN", "OLVANE_STANDIN_LOG"})
            app::os::unset_env(name);
    }
    void plan(const std::string &text) const { olvane_test::write_file(dir / "plan.txt", text); }
    std::string called() const { return olvane_test::read_file(calls); }
};

// Waits up to `ms` for `done` to hold, calling it every 20 ms.
inline bool eventually(const std::function<bool()> &done, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A UI context without a window; `draw` is one frame's drawing, between NewFrame and Render.
struct Frames {
    std::function<void(UiResult *)> draw;
    UiResult last{};

    Frames() {
        app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit"); // targets are recorded only in scripted runs
        ui_lock();
        ui_context_begin(nullptr);
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_HasGamepad;
        ui_unlock();
    }
    ~Frames() {
        ui_lock();
        ui_context_end();
        ui_unlock();
        app::os::unset_env("OLVANE_LAUNCHER_SCRIPT");
    }
    UiResult frame() {
        ui_lock();
        ui_sdl_frame(1100, 720, 1);
        ImGui::NewFrame();
        UiResult result{};
        if (draw)
            draw(&result);
        ImGui::Render();
        ui_unlock();
        last = result;
        return result;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    bool shown(const char *target) {
        ui_lock();
        ui_clear_targets();
        ui_unlock();
        frames(2);
        float x, y;
        ui_lock();
        bool found = ui_test_target(target, &x, &y);
        ui_unlock();
        return found;
    }
    // Presses the control; the frame of the release is the one that acts. Its result stays in `last`.
    bool click(const char *target) {
        if (!shown(target))
            return false;
        float x = 0, y = 0;
        ui_lock();
        ui_test_target(target, &x, &y);
        ImGui::GetIO().AddMousePosEvent(x, y);
        ui_unlock();
        frame();
        ui_lock();
        ImGui::GetIO().AddMouseButtonEvent(0, true);
        ui_unlock();
        frame();
        ui_lock();
        ImGui::GetIO().AddMouseButtonEvent(0, false);
        ui_unlock();
        UiResult acted = frame();
        frame();
        last = acted;
        return true;
    }
};

} // namespace maint_test
