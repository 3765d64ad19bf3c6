// [input], [gamepad] and [keyboard]: who plays what, rumble, the pad map and one line of keys per
// Xbox control. The input layer turns them into the input host's configuration; the rows live here.
#include "catalog_rows.h"
#include "pc_settings_catalog.h"

namespace catalog {

namespace {

// Entries the caller must offer, and the number zeroed before the rows are written. It is larger
// than the table, which holds 55 rows: 9 for [input], 22 for [gamepad] and 24 for [keyboard]. The
// table must not grow past this number, because the room check compares with it and not with the
// row count.
constexpr size_t k_input_room = 64;

// The row stores the position, not the player number: "1" is at 3 and "4" is at 6, so player n is
// stored as n + 2. Code that reads the value has to subtract 2 for a player, after handling 0 to 2
// as auto, off and merge.
const char *const k_keyboard_players[] = {"auto", "off", "merge", "1", "2", "3", "4", nullptr};
// Position 0, "sdl", is the default; "xinput" is stored as 1.
const char *const k_backends[] = {"sdl", "xinput", nullptr};
// Shared by the left_stick and right_stick rows, whose defaults are 0 ("left") and 1 ("right").
// Swapping the sticks therefore means storing 1 in the first and 0 in the second, and 2 leaves
// that Xbox stick without a physical one.
const char *const k_sticks[] = {"left", "right", "none", nullptr};

// Stands on the first pad control row, dpad_up, and covers the whole group; the other control rows
// pass nullptr for help. In those rows the key is the Xbox control and the text is the physical
// source, so "a" with "south" means the bottom face button acts as A. The names listed here are
// the ones the default texts use, so a renamed source has to change in both places.
const char k_pad_help[] =
    "Which physical control acts as each Xbox control. Names are positional: south is the bottom face button (Xbox "
    "A, PlayStation cross), east the right one, west the left, north the top. Also back, start, guide, "
    "left_stick_click, right_stick_click, left_shoulder, right_shoulder, dpad_up/down/left/right, left_trigger, "
    "right_trigger, misc1, touchpad, paddle1-4, left_stick_up/down/left/right and right_stick_up/down/left/right, or "
    "none. Applies to every pad.";

// Placed on the first [keyboard] row only, like the pad help. The defaults follow the form it
// describes: "K, Space, Mouse1" gives the a control three keys out of the four allowed. Each stick
// direction is a row of its own, which is why this section has eight rows more than there are pad
// control rows in [gamepad]. The pieces are joined into one string, so each needs its space at the
// break.
const char k_keyboard_help[] =
    "Keys for each Xbox control, separated by commas: letters and digits, F1-F12, Up Down Left Right, Space, Enter, "
    "Backspace, Tab, Escape, Shift/LShift/RShift, Ctrl/LCtrl/RCtrl, Alt, Numpad0-Numpad9, Mouse1-Mouse5, WheelUp, "
    "WheelDown, or none. Up to four per control. F11 and Alt+Enter are full screen. This is the keyboard player's pad.";

// Defaults of the pad map: the input layer's default map names the same sources and numbers (a test
// holds the two together).
const Row k_input_rows[] = {
    enum_row("input", "keyboard_player", 0, k_keyboard_players, "OLVANE_KEYBOARD_PLAYER", R,
             "How the keyboard and mouse play: auto makes them their own player after the pads (player 1 when no pad "
             "is connected); off; merge adds them to player 1's pad; 1 to 4 picks the player."),
    int_row("input", "players", 0, 0, 4, nullptr, R,
            "Controllers the game sees. 0 is one per pad plus one for the keyboard. Raise it to hot-plug pads later."),
    enum_row("input", "backend", 0, k_backends, "OLVANE_INPUT_BACKEND", R,
             "Where pads are read: sdl (DualSense, Switch Pro, Xbox and most others) or xinput (Xbox-style pads "
             "only)."),
    int_row("input", "rumble", 100, 0, 100, nullptr, 0, "Rumble strength in percent; 0 turns it off."),
    int_row("input", "rumble_floor", 60, 0, 100, nullptr, 0,
            "Weakest rumble pulse in percent of full strength: the game's pulses are often faint and brief, and a "
            "pulse weaker than this is raised to it. 0 passes the game's strength through unchanged."),
    int_row("input", "rumble_min_ms", 200, 0, 1000, nullptr, 0,
            "Shortest rumble pulse in milliseconds: the game's pulses are 50-200 ms, which many pads do not make "
            "felt. 0 passes the game's timing through unchanged."),
    bool_row("input", "rumble_on_connect", true, nullptr, 0,
             "Buzz a pad for a moment when it takes a player, so you can tell it works and which one it is."),
    bool_row("input", "hide_cursor", true, nullptr, 0,
             "Hide the mouse pointer over the game when it has not moved for two seconds."),
    bool_row("input", "confine_cursor", true, nullptr, 0,
             "Keep the mouse inside the window in full screen, so a click cannot land on another monitor."),

    int_row("gamepad", "left_deadzone", 15, 0, 90, nullptr, 0, "Deadzone of the left stick in percent of its travel."),
    int_row("gamepad", "right_deadzone", 15, 0, 90, nullptr, 0, "Deadzone of the right stick in percent."),
    int_row("gamepad", "trigger_threshold", 5, 0, 90, nullptr, 0,
            "How far a trigger must be pulled before it counts, in percent."),
    int_row("gamepad", "button_threshold", 50, 10, 90, nullptr, 0,
            "How far a trigger or stick must travel to count as a button, when one is mapped to a button."),
    enum_row("gamepad", "left_stick", 0, k_sticks, nullptr, 0, "Which physical stick is the Xbox left stick."),
    enum_row("gamepad", "right_stick", 1, k_sticks, nullptr, 0,
             "Which physical stick is the Xbox right stick (the title uses it for Rampage moves)."),
    // One row per pad control, in the input layer's control order.
    text_row("gamepad", "dpad_up", "dpad_up", nullptr, 0, k_pad_help),
    text_row("gamepad", "dpad_down", "dpad_down", nullptr, 0, nullptr),
    text_row("gamepad", "dpad_left", "dpad_left", nullptr, 0, nullptr),
    text_row("gamepad", "dpad_right", "dpad_right", nullptr, 0, nullptr),
    text_row("gamepad", "start", "start", nullptr, 0, nullptr),
    text_row("gamepad", "back", "back", nullptr, 0, nullptr),
    text_row("gamepad", "left_thumb", "left_stick_click", nullptr, 0, nullptr),
    text_row("gamepad", "right_thumb", "right_stick_click", nullptr, 0, nullptr),
    text_row("gamepad", "a", "south", nullptr, 0, nullptr),
    text_row("gamepad", "b", "east", nullptr, 0, nullptr),
    text_row("gamepad", "x", "west", nullptr, 0, nullptr),
    text_row("gamepad", "y", "north", nullptr, 0, nullptr),
    text_row("gamepad", "black", "left_shoulder", nullptr, 0, nullptr),
    text_row("gamepad", "white", "right_shoulder", nullptr, 0, nullptr),
    text_row("gamepad", "left_trigger", "left_trigger", nullptr, 0, nullptr),
    text_row("gamepad", "right_trigger", "right_trigger", nullptr, 0, nullptr),

    // One row per Xbox control, the sticks as four keys each.
    text_row("keyboard", "dpad_up", "Numpad8", nullptr, 0, k_keyboard_help),
    text_row("keyboard", "dpad_down", "Numpad2", nullptr, 0, nullptr),
    text_row("keyboard", "dpad_left", "Numpad4", nullptr, 0, nullptr),
    text_row("keyboard", "dpad_right", "Numpad6", nullptr, 0, nullptr),
    text_row("keyboard", "start", "Enter", nullptr, 0, nullptr),
    text_row("keyboard", "back", "Backspace", nullptr, 0, nullptr),
    text_row("keyboard", "left_thumb", "LCtrl", nullptr, 0, nullptr),
    text_row("keyboard", "right_thumb", "RCtrl", nullptr, 0, nullptr),
    text_row("keyboard", "a", "K, Space, Mouse1", nullptr, 0, nullptr),
    text_row("keyboard", "b", "L, LShift, Mouse2", nullptr, 0, nullptr),
    text_row("keyboard", "x", "J", nullptr, 0, nullptr),
    text_row("keyboard", "y", "I", nullptr, 0, nullptr),
    text_row("keyboard", "black", "U", nullptr, 0, nullptr),
    text_row("keyboard", "white", "O", nullptr, 0, nullptr),
    text_row("keyboard", "left_trigger", "Q, Mouse4", nullptr, 0, nullptr),
    text_row("keyboard", "right_trigger", "E, Mouse5", nullptr, 0, nullptr),
    text_row("keyboard", "left_stick_up", "W", nullptr, 0, nullptr),
    text_row("keyboard", "left_stick_down", "S", nullptr, 0, nullptr),
    text_row("keyboard", "left_stick_left", "A", nullptr, 0, nullptr),
    text_row("keyboard", "left_stick_right", "D", nullptr, 0, nullptr),
    text_row("keyboard", "right_stick_up", "Up", nullptr, 0, nullptr),
    text_row("keyboard", "right_stick_down", "Down", nullptr, 0, nullptr),
    text_row("keyboard", "right_stick_left", "Left", nullptr, 0, nullptr),
    text_row("keyboard", "right_stick_right", "Right", nullptr, 0, nullptr),
};

} // namespace

} // namespace catalog

extern "C" size_t pc_input_settings(OlvaneSetting *out, size_t max) {
    using namespace catalog;
    // The test is against the full room of 64, so a caller offering 60 entries gets 0 even though
    // the 55 rows would fit. The zeroing below covers all 64 entries, and a smaller array would be
    // written past its end.
    if (!out || max < k_input_room)
        return 0;
    // Here the two sizes differ: 64 entries are zeroed and the 55 rows fill the first of them,
    // leaving nine blank entries after the last row. The result is the row count, 55, so a caller
    // that appends more rows at the returned position overwrites the blank ones.
    return put_rows(out, k_input_room, k_input_rows, sizeof k_input_rows / sizeof k_input_rows[0]);
}
