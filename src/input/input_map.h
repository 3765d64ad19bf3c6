// Key names, key bindings and pad maps: what a key, a mouse button or a pad's physical control means to the
// console's own controller. Pure arithmetic and text with no state, so every function may be called from any thread.
#pragma once

#include <stdint.h>

// The console's 16-bit stick value; the same type the Windows headers give, so both may be seen together.
typedef short SHORT;

// The console controller's inputs, in the order the [gamepad] and [keyboard] settings list them. The first eight are
// the wButtons bits in bit order, the next eight the bAnalogButtons indexes; 16 to 23 are the sticks as keys.
typedef enum InputControl {
    INPUT_DPAD_UP,
    INPUT_DPAD_DOWN,
    INPUT_DPAD_LEFT,
    INPUT_DPAD_RIGHT,
    INPUT_START,
    INPUT_BACK,
    INPUT_LEFT_THUMB,
    INPUT_RIGHT_THUMB,
    INPUT_A,
    INPUT_B,
    INPUT_X,
    INPUT_Y,
    INPUT_BLACK,
    INPUT_WHITE,
    INPUT_LEFT_TRIGGER,
    INPUT_RIGHT_TRIGGER,
    INPUT_LSTICK_UP,
    INPUT_LSTICK_DOWN,
    INPUT_LSTICK_LEFT,
    INPUT_LSTICK_RIGHT,
    INPUT_RSTICK_UP,
    INPUT_RSTICK_DOWN,
    INPUT_RSTICK_LEFT,
    INPUT_RSTICK_RIGHT
} InputControl;

enum {
    INPUT_CONTROL_COUNT = 24,
    INPUT_PAD_CONTROL_COUNT = 16, // what a pad's physical controls can be mapped onto
    INPUT_BINDINGS_PER_CONTROL = 4,
    INPUT_KEY_COUNT = 256 // entries of a key state array, one per virtual-key code
};

// The Windows virtual-key codes the app itself gives a meaning to (bindings store every key by its code).
enum {
    INPUT_VK_LBUTTON = 0x01,
    INPUT_VK_RBUTTON = 0x02,
    INPUT_VK_MBUTTON = 0x04,
    INPUT_VK_XBUTTON1 = 0x05,
    INPUT_VK_XBUTTON2 = 0x06,
    INPUT_VK_MENU = 0x12, // either Alt
    INPUT_VK_ESCAPE = 0x1B,
    INPUT_VK_F11 = 0x7A,
    INPUT_VK_WHEEL_UP = 0x88, // the wheel as a key: the app's own codes, unused by Windows
    INPUT_VK_WHEEL_DOWN = 0x89,
    INPUT_VK_LMENU = 0xA4,
    INPUT_VK_RMENU = 0xA5
};

// A pad's physical controls under positional names (south is the bottom face button).
typedef enum InputSource {
    INPUT_SRC_NONE,
    INPUT_SRC_SOUTH,
    INPUT_SRC_EAST,
    INPUT_SRC_WEST,
    INPUT_SRC_NORTH,
    INPUT_SRC_BACK,
    INPUT_SRC_GUIDE,
    INPUT_SRC_START,
    INPUT_SRC_LEFT_STICK_CLICK,
    INPUT_SRC_RIGHT_STICK_CLICK,
    INPUT_SRC_LEFT_SHOULDER,
    INPUT_SRC_RIGHT_SHOULDER,
    INPUT_SRC_DPAD_UP,
    INPUT_SRC_DPAD_DOWN,
    INPUT_SRC_DPAD_LEFT,
    INPUT_SRC_DPAD_RIGHT,
    INPUT_SRC_MISC1,
    INPUT_SRC_TOUCHPAD,
    INPUT_SRC_PADDLE1,
    INPUT_SRC_PADDLE2,
    INPUT_SRC_PADDLE3,
    INPUT_SRC_PADDLE4,
    INPUT_SRC_LEFT_TRIGGER,
    INPUT_SRC_RIGHT_TRIGGER,
    INPUT_SRC_LSTICK_UP,
    INPUT_SRC_LSTICK_DOWN,
    INPUT_SRC_LSTICK_LEFT,
    INPUT_SRC_LSTICK_RIGHT,
    INPUT_SRC_RSTICK_UP,
    INPUT_SRC_RSTICK_DOWN,
    INPUT_SRC_RSTICK_LEFT,
    INPUT_SRC_RSTICK_RIGHT,
    INPUT_SRC_COUNT
} InputSource;

enum { INPUT_STICK_LEFT = 0, INPUT_STICK_RIGHT = 1, INPUT_STICK_NONE = 2 };
enum { INPUT_DIAGONAL_FULL = 0, INPUT_DIAGONAL_ROUND = 1 };

// A pad as read before any mapping: src values 0..32767 (a button is 0 or 32767, source 0 always 0), then the
// stick axes -32767..32767 with Y positive upwards.
typedef struct InputRaw {
    int16_t src[INPUT_SRC_COUNT];
    int16_t lx, ly, rx, ry;
} InputRaw;

// Which physical control acts as each of the 16 pad controls, which stick is which, dead zones and thresholds.
typedef struct InputPadMap {
    uint8_t source[INPUT_PAD_CONTROL_COUNT];
    uint8_t left_stick;
    uint8_t right_stick;
    uint8_t deadzone_left;     // percent, applied clamped to 0..95
    uint8_t deadzone_right;    // percent, applied clamped to 0..95
    uint8_t trigger_threshold; // percent, applied clamped to 0..95
    uint8_t button_threshold;  // percent a trigger or stick direction must reach to press, at most 100
} InputPadMap;

// The keyboard player's keys: up to four Windows virtual-key codes (1..255) per control.
typedef struct InputBindings {
    uint8_t key[INPUT_CONTROL_COUNT][INPUT_BINDINGS_PER_CONTROL];
    uint8_t count[INPUT_CONTROL_COUNT];
    uint8_t diagonal; // how a stick made of keys takes two directions at once
} InputBindings;

// What the console's controller reads.
typedef struct XBOX_GAMEPAD {
    uint16_t wButtons; // d-pad up 0x1, down 0x2, left 0x4, right 0x8, start 0x10, back 0x20, thumbs 0x40 and 0x80
    uint8_t bAnalogButtons[8]; // A, B, X, Y, Black, White, left trigger, right trigger
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
} XBOX_GAMEPAD;

#ifdef __cplusplus
extern "C" {
#endif

// The control's setting key ("dpad_up" .. "right_stick_right"), null outside 0..23.
const char *xbox_InputMap_ControlName(int control);
// The source's name ("none", "south" .. "right_stick_right"), null outside 0..31.
const char *xbox_InputMap_SourceName(int source);
// The source named `name` ignoring ASCII case; -1 for null, empty or unknown.
int xbox_InputMap_SourceFromName(const char *name);
// The canonical name of a virtual-key code ("A", "F1", "Numpad1", "enter", ...), or null.
const char *xbox_InputMap_KeyName(int vk);
// Replaces one control's bindings with the keys of a comma-separated list; the number of names rejected, or -1 for a
// null `b` or a control outside 0..23.
int xbox_InputMap_BindingsParse(InputBindings *b, int control, const char *text);
void xbox_InputMap_PadMapDefaults(InputPadMap *m);
// What the controller reads when the map is applied to a raw pad.
void xbox_InputMap_PadMap(const InputPadMap *m, const InputRaw *raw, XBOX_GAMEPAD *out);
// The radial dead zone: the direction stays, the travel past the dead zone is stretched to full.
void xbox_InputMap_ApplyStick(int x, int y, int deadzone_pct, SHORT *ox, SHORT *oy);

#ifdef __cplusplus
}
#endif
