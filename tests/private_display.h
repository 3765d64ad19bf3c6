// A private Xvfb server of a given screen size for the length of a test, set as DISPLAY meanwhile. Linux only.
#pragma once

#include "app_os.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace olvane_test {

struct PrivateDisplay {
    app::os::Process server;
    std::string name;
    std::string old_display;
    bool had_display = false;
    bool up = false;
    // `screen` as Xvfb takes it: "<width>x<height>x<depth>".
    explicit PrivateDisplay(const std::string &screen = "320x240x24") {
        namespace fs = std::filesystem;
        if (!fs::exists("/usr/bin/Xvfb"))
            return;
        // A number no other server holds: tests of several processes start their own at once.
        for (int tries = 0; tries < 8 && !up; ++tries) {
            int number = 300 + static_cast<int>((app::os::process_id() * 8 + tries) % 4000);
            std::error_code ec;
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock", ec))
                continue;
            name = ":" + std::to_string(number);
            std::string error;
            if (!app::os::start({"/usr/bin/Xvfb", name, "-nolisten", "tcp", "-screen", "0", screen}, nullptr, &server,
                                &error))
                return;
            fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
            for (int i = 0; i < 250 && !up && server.id != 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (app::os::finished(server) != -1)
                    break; // it ended: the number was taken after all
                up = fs::exists(socket, ec);
            }
        }
        if (!up)
            return;
        const char *d = std::getenv("DISPLAY");
        had_display = d != nullptr;
        old_display = d ? d : "";
        app::os::set_env("DISPLAY", name);
    }
    ~PrivateDisplay() {
        if (server.id != 0) {
            kill(static_cast<pid_t>(server.id), SIGTERM);
            app::os::wait(server);
        }
        if (!up)
            return;
        if (had_display)
            app::os::set_env("DISPLAY", old_display);
        else
            app::os::unset_env("DISPLAY");
    }
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;
};

} // namespace olvane_test
