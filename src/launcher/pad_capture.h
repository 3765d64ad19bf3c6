// The look of the pad-button capture over the four slots' raw snapshots. No UI library here.
#pragma once

#include "input_map.h"

constexpr int k_pad_capture_slots = 4;
constexpr int k_pad_capture_press = 16384; // of 0..32767

// Whether each source of each slot was down at the previous look. Kept per slot, so that a button held on one pad
// never counts as a fresh press of another.
struct PadCaptureState {
    bool previous[k_pad_capture_slots][INPUT_SRC_COUNT];
};

// At the capture's start: every source counts as held, so a button already down must be released first.
void pad_capture_hold_all(PadCaptureState *state);

// One look: the first source, slot by slot from "south" up, that is down now, was not down at the previous look and
// comes while the capture is armed; -1 when none. Flags are updated up to the answer (the look stops there).
int pad_capture_look(PadCaptureState *state, const InputRaw raw[k_pad_capture_slots],
                     const bool present[k_pad_capture_slots], bool armed);
