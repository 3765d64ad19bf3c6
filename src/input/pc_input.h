// The app's side of the pad input layer: the input settings and a few environment variables turned into the input
// host's configuration, the host's start and stop around the launcher window, the window's focus, the pad map the
// Controls page shows, and the launcher's key codes in the virtual-key codes the bindings are written in.
#pragma once

#include "input_host.h"
#include "input_map.h"

#ifdef __cplusplus
extern "C" {
#endif

// Starts the input host from the loaded settings; `main` calls it once, before the launcher window.
void pc_input_start(void);
// Stops the input host once; nothing when it never started or was stopped.
void pc_input_stop(void);
// The launcher window gained (1) or lost (0) the keyboard focus.
void pc_input_set_focus(int focused);
// The pad map that the current [gamepad] settings and their overrides describe. A bad value is logged once, not at
// every call, since the Controls page asks every frame.
void pc_input_current_padmap(InputPadMap *map);
// The Windows virtual-key code of an SDL (USB usage) scancode, 0 for a key that has no binding name.
int host_posix_vk_from_scancode(int scancode);
// Told the number of controllers a pad slot needs; defined by the app's start-up, where it does nothing.
void xbox_UsbSetPadCount(int count);

// The host's configuration from the [input], [gamepad] and [keyboard] settings and the test switches of the
// environment, logging each bad [gamepad] or [keyboard] value once.
void pc_input_build_config(InputHostConfig *cfg);
// Whether this run starts the input host: 0 (with its "[INPUT] host input off" line) for OLVANE_INPUT_HOST=0 and
// for scripted and defaults-only runs without OLVANE_INPUT_HOST on; otherwise 1 with `cfg` built, its player count
// raised to OLVANE_USB_PADS.
int pc_input_prepare_start(InputHostConfig *cfg);
// The start's record that the host runs, so that pc_input_stop stops it once.
void pc_input_note_started(void);

#ifdef __cplusplus
}
#endif
