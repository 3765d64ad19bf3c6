// The Controls and Graphics pages' window-free rules.
#include "page_controls_model.h"

namespace pcui {

namespace {

// clang-format off
const char *const k_control_labels[INPUT_CONTROL_COUNT] = {
    "D-pad up",        "D-pad down",      "D-pad left",       "D-pad right",      "Start",          "Back",
    "Left stick click", "Right stick click", "A",               "B",                "X",              "Y",
    "Black",           "White",           "Left trigger",     "Right trigger",    "Left stick up",  "Left stick down",
    "Left stick left", "Left stick right", "Right stick up",   "Right stick down", "Right stick left", "Right stick right"};
// clang-format on

const char *const k_analog_names[8] = {"A", "B", "X", "Y", "Black", "White", "LT", "RT"};
// The index is the bit number in wButtons, so the names must keep the order of the bits: bit 0 is
// "Up", bit 4 is "Start".
const char *const k_digital_names[8] = {"Up", "Down", "Left", "Right", "Start", "Back", "LS", "RS"};

} // namespace

const char *control_label(int control) {
    // Both bounds are tested because control is signed; the table is not read for an index outside
    // it.
    return control >= 0 && control < INPUT_CONTROL_COUNT ? k_control_labels[control] : "";
}

std::string pad_test_line(const XBOX_GAMEPAD &pad) {
    std::string line;
    for (int i = 0; i < 8; ++i)
        if (pad.bAnalogButtons[i] > 30)
            line += std::string(k_analog_names[i]) + " ";
    // Bits 0 to 7 are tested from the lowest up: wButtons 0x0011 has bits 0 and 4 set and adds "Up
    // Start ".
    for (int bit = 0; bit < 8; ++bit)
        if (pad.wButtons & (1u << bit))
            line += std::string(k_digital_names[bit]) + " ";
    return line.empty() ? "-" : line;
}

int shown_source(const char *text) {
    // A negative result, the lookup's answer for an unknown name, is folded into INPUT_SRC_NONE,
    // so no negative source gets out.
    int source = xbox_InputMap_SourceFromName(text);
    return source < 0 ? INPUT_SRC_NONE : source;
}

bool widescreen_framing_shown(int aspect) { return aspect >= 2; }

} // namespace pcui
