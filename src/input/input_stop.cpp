// The input host's stop after the launcher window (or at exit), and the window's focus.
#include "input_host.h"
#include "pc_input.h"

namespace {

bool g_started = false;

} // namespace

extern "C" {

void pc_input_note_started(void) { g_started = true; }

void pc_input_stop(void) {
    if (!g_started)
        return;
    g_started = false;
    xbox_HostInputStop();
}

void pc_input_set_focus(int focused) {
    xbox_HostInputFocus(focused);
    if (!focused)
        for (int code = 0; code < INPUT_KEY_COUNT; ++code)
            xbox_HostInputKey(code, 0);
}

} // extern "C"
