// The input host's configuration before the settings are applied.
#include "input_host.h"

#include <cstring>

// Fills the caller's configuration in place, discarding whatever it held; null is ignored.
extern "C" void xbox_HostInputDefaults(InputHostConfig *cfg) {
    if (!cfg)
        return;
    // Must come first, or it would wipe the defaults below.
    std::memset(cfg, 0, sizeof *cfg);
    cfg->keyboard = INPUT_HOST_KEYBOARD_AUTO;
    cfg->use_sdl = 1;
    cfg->rumble_percent = 100;
    cfg->rumble_floor = 60;
    cfg->rumble_min_ms = 200;
    cfg->rumble_on_connect = 1;
    xbox_InputMap_PadMapDefaults(&cfg->padmap);
    // The other key bindings stay zeroed.
    cfg->keys.diagonal = INPUT_DIAGONAL_ROUND;
}
