// What the maintenance tests share: a payload folder whose runtime is the stand-in (so the setup engine is whatever
// plan the test writes), a private per-user base and log folder, and the maintenance pages' size in the UI frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app.h"
#include "app_os.h"
#include "payload_fixture.h"
#include "pc_ui.h"
#include "start_up.h"
#include "test_support.h"
#include "ui_frames.h"

namespace maint_test {

namespace fs = std::filesystem;

// The maintenance pages are drawn at 1100 x 720; a control is looked for two frames after the page changed.
constexpr float k_width = 1100, k_height = 720;
constexpr int k_settle = 2;

using payload_test::windows_build;

// The setup engine of a test: the stand-in as the payload's runtime, running `plan`.
struct FakeEngine {
    olvane_test::TempDir dir;
    fs::path payload = dir / "payload";
    fs::path user = dir / "user";
    fs::path logs = dir / "logs";
    fs::path calls = dir / "calls.log";

    FakeEngine() {
        payload_test::make_payload(payload);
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

} // namespace maint_test
