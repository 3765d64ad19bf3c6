// The pad-button capture's look.
#include "pad_capture.h"

void pad_capture_hold_all(PadCaptureState *state) {
    for (auto &slot : state->previous)
        for (bool &down : slot)
            down = true;
}

int pad_capture_look(PadCaptureState *state, const InputRaw raw[k_pad_capture_slots],
                     const bool present[k_pad_capture_slots], bool armed) {
    for (int slot = 0; slot < k_pad_capture_slots; ++slot) {
        // An absent slot keeps its flags, so after pad_capture_hold_all a pad connected later must
        // first show a button up before it can count as pressed.
        if (!present[slot])
            continue;
        for (int s = INPUT_SRC_SOUTH; s < INPUT_SRC_COUNT; ++s) {
            const bool down = raw[slot].src[s] >= k_pad_capture_press;
            if (down && !state->previous[slot][s] && armed)
                return s;
            // A press made while unarmed is recorded as held and cannot answer later without a
            // release.
            state->previous[slot][s] = down;
        }
    }
    return -1;
}
