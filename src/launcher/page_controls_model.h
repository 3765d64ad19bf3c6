// The Controls and Graphics pages' window-free rules: the control labels, the controller test's line, which pad
// source a [gamepad] text names, and when the widescreen framing settings are shown.
#pragma once

#include <string>

#include "input_map.h"

namespace pcui {

// The player's label of Xbox control 0..23 ("D-pad up" .. "Right stick right"); "" outside.
const char *control_label(int control);
// What the game sees of a mapped pad: every analog button above 30 and then every set digital bit, each name followed
// by a space, or "-" when nothing is pressed.
std::string pad_test_line(const XBOX_GAMEPAD &pad);
// The source a [gamepad] text names, 0 ("none") for an unknown name.
int shown_source(const char *text);
// The Widescreen framing header is drawn for the widescreen aspect choices ("widescreen (auto)" and wider).
bool widescreen_framing_shown(int aspect);

} // namespace pcui
