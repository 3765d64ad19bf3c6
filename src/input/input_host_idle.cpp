// The input host as it stands until its reader thread is built: never running, so every accessor answers as for a
// stopped host, and the input start only reports that no pads are read. The configuration rules are real and run,
// so a run that would keep the host off still says why.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "input_host.h"
#include "pc_input.h"

extern "C" {

// ---- host -----------------------------------------------------------------------------------------------------------

int xbox_HostInputStart(const InputHostConfig *) { return 0; }

void xbox_HostInputStop(void) {}

void xbox_HostInputOnPadSlot(void (*)(int)) {}

int xbox_HostInputPlayerCount(void) { return 1; }

int xbox_HostInputRawPad(int, InputRaw *raw) {
    if (raw)
        std::memset(raw, 0, sizeof *raw);
    return 0;
}

int xbox_HostInputSlotInfo(int, char *, int) { return 0; }

void xbox_HostInputRumbleTest(int) {}

void xbox_HostInputFocus(int) {}

void xbox_HostInputKey(int, int) {}

uint64_t xbox_HostNowNs(void) {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

// ---- input start ----------------------------------------------------------------------------------------------------

void pc_input_start(void) {
    InputHostConfig cfg;
    if (!pc_input_prepare_start(&cfg))
        return;
    std::fprintf(stderr, "[INPUT] the pad reader is not part of this build; the launcher runs without pads\n");
    std::fflush(stderr);
}

void pc_input_stop(void) {}

void pc_input_set_focus(int focused) {
    xbox_HostInputFocus(focused);
    if (!focused)
        for (int code = 0; code < INPUT_KEY_COUNT; ++code)
            xbox_HostInputKey(code, 0);
}

} // extern "C"
