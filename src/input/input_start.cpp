// The input host's start before the launcher window. Apart from the stop, so that code which only stops the host or
// passes the window's focus does not need the app's pad-count hook.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_os.h"
#include "log_line.h"
#include "input_host.h"
#include "pc_input.h"

namespace {

bool g_exit_hook = false;

void stop_at_exit() { pc_input_stop(); }

} // namespace

extern "C" {

void pc_input_start(void) {
    InputHostConfig cfg;
    if (!pc_input_prepare_start(&cfg))
        return;
    xbox_HostInputOnPadSlot(xbox_UsbSetPadCount);
    int pads = xbox_HostInputStart(&cfg);
    pc_input_note_started();
    if (!g_exit_hook) {
        g_exit_hook = true;
        std::atexit(stop_at_exit);
    }
    std::string count = std::to_string(xbox_HostInputPlayerCount());
    const char *usb = std::getenv("OLVANE_USB_PADS");
    if (!usb || !*usb)
        app::os::set_env("OLVANE_USB_PADS", count); // the game, started later, inherits it
    app::log_line("INPUT", "%d pad(s), %s controller(s) on the hub", pads, count.c_str());
}

} // extern "C"
