// The input host: finds the pads, decides which pad is which player and where the keyboard plays, keeps a raw
// snapshot of every player's pad and makes pads buzz. The devices are read on the host's own thread; the launcher
// reads the snapshots through locked accessors.
#pragma once

#include <stdint.h>

#include "input_map.h"

// Where the keyboard plays.
enum {
    INPUT_HOST_KEYBOARD_OFF = 0,
    INPUT_HOST_KEYBOARD_MERGE = 1, // added to player 1's pad
    INPUT_HOST_KEYBOARD_AUTO = 2,  // its own player after the pads; player 1 with no pad
    INPUT_HOST_KEYBOARD_SLOT1 = 3, // its own player 1 ..
    INPUT_HOST_KEYBOARD_SLOT2 = 4,
    INPUT_HOST_KEYBOARD_SLOT3 = 5,
    INPUT_HOST_KEYBOARD_SLOT4 = 6 // .. 4
};

// What plays in a player's slot.
enum {
    INPUT_HOST_SLOT_EMPTY = 0,
    INPUT_HOST_SLOT_PAD = 1,
    INPUT_HOST_SLOT_KEYBOARD = 2,
    INPUT_HOST_SLOT_PAD_AND_KEYBOARD = 3 // the keyboard added to player 1's pad
};

typedef struct InputHostConfig {
    int keyboard;          // INPUT_HOST_KEYBOARD_*
    int players;           // 0: as many players as devices; 1..4: at least this many
    int use_sdl;           // read pads through SDL, else XInput
    int rumble_percent;    // 0 turns rumble off; 100 is full strength
    int rumble_floor;      // percent; carried from the settings
    int rumble_min_ms;     // a pulse runs at least this long
    int rumble_on_connect; // buzz a pad for a moment when it takes a player
    int ignore_focus;      // read devices even without the window's focus
    int no_pads;           // open no physical pad (virtual test pads still open)
    int virtual_pads;      // SDL virtual test pads to attach (at most 4)
    int virtual_late_ms;   // attach one more virtual test pad this long after start (0: never)
    int virtual_chord_ms;  // when the first virtual test pad plays its chord (0: never)
    InputPadMap padmap;    // the pad map of the settings; the snapshots are not mapped
    InputBindings keys;    // the keyboard bindings of the settings
} InputHostConfig;

#ifdef __cplusplus
extern "C" {
#endif

// Everything zero, then keyboard auto, SDL, rumble 100, floor 60, 200 ms pulses, connect buzz on, the default pad
// map and round diagonals for key sticks.
void xbox_HostInputDefaults(InputHostConfig *cfg);

// Starts the reader and waits for its first scan; the number of pads opened (the same number when already running).
int xbox_HostInputStart(const InputHostConfig *cfg);
void xbox_HostInputStop(void);
// Told the number of controllers a slot needs (slot + 1) whenever a pad takes a slot; called on the reader thread.
void xbox_HostInputOnPadSlot(void (*need_players)(int count));
// The player count, at least 1.
int xbox_HostInputPlayerCount(void);
// The slot's raw snapshot (zeroed first); 0 when not running, the slot is outside 0..3, `raw` is null or the slot
// has no pad, else 1.
int xbox_HostInputRawPad(int slot, InputRaw *raw);
// What plays in the slot: INPUT_HOST_SLOT_*; `name` gets its name. Not running or a slot outside 0..3: nothing, and
// `name` untouched.
int xbox_HostInputSlotInfo(int slot, char *name, int size);
// The pad in the slot buzzes for 400 ms.
void xbox_HostInputRumbleTest(int slot);
void xbox_HostInputFocus(int focused);
// Records the state of a Windows virtual-key code 0..255; other codes are ignored.
void xbox_HostInputKey(int code, int down);
// The recorded state of a virtual-key code: 1 down, 0 up or a code outside 0..255.
int xbox_HostInputKeyDown(int code);
// Monotonic nanoseconds.
uint64_t xbox_HostNowNs(void);

#ifdef __cplusplus
}
#endif
