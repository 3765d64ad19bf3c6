// Key names, bindings and pad maps.
//
//   names      - control, source and key names both ways
//   bindings   - a comma-separated key list into one control's keys
//   pad map    - defaults, the radial dead zone and a raw pad turned into the console's controller
#include "input_map.h"

#include "ascii_case.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// ---- names ----------------------------------------------------------------------------------------------------------

// clang-format off
const char *const k_control_names[INPUT_CONTROL_COUNT] = {
    "dpad_up",       "dpad_down",       "dpad_left",       "dpad_right",       "start",          "back",
    "left_thumb",    "right_thumb",     "a",               "b",                "x",              "y",
    "black",         "white",           "left_trigger",    "right_trigger",    "left_stick_up",  "left_stick_down",
    "left_stick_left", "left_stick_right", "right_stick_up", "right_stick_down", "right_stick_left",
    "right_stick_right"};
// clang-format on

// clang-format off
const char *const k_source_names[INPUT_SRC_COUNT] = {
    "none",          "south",          "east",            "west",            "north",           "back",
    "guide",         "start",          "left_stick_click", "right_stick_click", "left_shoulder", "right_shoulder",
    "dpad_up",       "dpad_down",      "dpad_left",       "dpad_right",      "misc1",           "touchpad",
    "paddle1",       "paddle2",        "paddle3",         "paddle4",         "left_trigger",    "right_trigger",
    "left_stick_up", "left_stick_down", "left_stick_left", "left_stick_right", "right_stick_up", "right_stick_down",
    "right_stick_left", "right_stick_right"};
// clang-format on

struct NamedKey {
    const char *name;
    // Never 0 in the table, since key_code returns 0 for an unknown name.
    unsigned char vk;
};

// Looked up in this order: where two names share a code the earlier one is the canonical name. The wheel has no
// virtual-key code of its own and takes two codes that name no key.
// clang-format off
const NamedKey k_named_keys[] = {
    {"mouse1", 0x01},       {"mouse2", 0x02},         {"mouse3", 0x04},         {"mouse4", 0x05},
    {"mouse5", 0x06},       {"backspace", 0x08},      {"tab", 0x09},            {"enter", 0x0D},
    {"return", 0x0D},       {"shift", 0x10},          {"ctrl", 0x11},           {"control", 0x11},
    {"alt", 0x12},          {"pause", 0x13},          {"capslock", 0x14},       {"escape", 0x1B},
    {"esc", 0x1B},          {"space", 0x20},          {"pageup", 0x21},         {"pagedown", 0x22},
    {"end", 0x23},          {"home", 0x24},           {"left", 0x25},           {"up", 0x26},
    {"right", 0x27},        {"down", 0x28},           {"insert", 0x2D},         {"delete", 0x2E},
    {"numpadmultiply", 0x6A}, {"numpadadd", 0x6B},    {"numpadsubtract", 0x6D}, {"numpaddecimal", 0x6E},
    {"numpaddivide", 0x6F}, {"lshift", 0xA0},         {"rshift", 0xA1},         {"lctrl", 0xA2},
    {"rctrl", 0xA3},        {"lalt", 0xA4},           {"ralt", 0xA5},           {"semicolon", 0xBA},
    {"equals", 0xBB},       {"comma", 0xBC},          {"minus", 0xBD},          {"period", 0xBE},
    {"slash", 0xBF},        {"grave", 0xC0},          {"leftbracket", 0xDB},    {"backslash", 0xDC},
    {"rightbracket", 0xDD}, {"quote", 0xDE},          {"wheelup", 0x88},        {"wheeldown", 0x89}};
// clang-format on

const char *const k_letter_names[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char *const k_digit_names[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char *const k_function_names[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
const char *const k_numpad_names[10] = {"Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4",
                                        "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9"};

// Longest piece of a binding list that is looked up at all; no key name comes near it.
const size_t k_longest_piece = 31;

// A fixed ASCII set, independent of the locale and well defined for negative char values, which
// std::isspace is not.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A number of one or two digits without sign, space or leading zero; -1 when the text is not one.
int small_number(const char *s, size_t n) {
    // The empty case matters: key_code passes what follows its prefix, which is nothing for a bare
    // "f" or "numpad".
    if (n == 0 || n > 2)
        return -1;
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return -1;
    // Refusing a leading zero leaves one spelling per key, so "f01" is not F1. A single "0" still
    // passes, as Numpad0 needs it.
    if (n == 2 && s[0] == '0')
        return -1;
    return n == 1 ? s[0] - '0' : (s[0] - '0') * 10 + (s[1] - '0');
}

// The virtual-key code a key name stands for, 0 when it names no key.
int key_code(const char *s, size_t n) {
    // The virtual-key codes of letters and digits equal their upper-case ASCII codes, so "w" gives
    // 'W', 0x57, without a table.
    if (n == 1) {
        char c = app::ascii_upper(s[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c;
        return 0;
    }
    // "f5" gives 0x70 + 5 - 1 = 0x74. Text with another ending, such as "f13", falls through to
    // the table and ends as 0.
    if (app::starts_ignoring_case(std::string_view(s, n), "f")) {
        int number = small_number(s + 1, n - 1);
        if (number >= 1 && number <= 12)
            return 0x70 + number - 1;
    }
    // "numpad7" gives 0x67. This must fall through instead of failing when no digit follows,
    // because "numpadadd" and its like are found in the table below.
    if (app::starts_ignoring_case(std::string_view(s, n), "numpad")) {
        int number = small_number(s + 6, n - 6);
        if (number >= 0 && number <= 9)
            return 0x60 + number;
    }
    for (const NamedKey &k : k_named_keys)
        if (app::same_ignoring_case(std::string_view(s, n), k.name))
            return k.vk;
    return 0;
}

// ---- pad map --------------------------------------------------------------------------------------------------------

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Reads one source as a press depth. INPUT_SRC_NONE and out-of-range numbers read as 0, so an
// unmapped control stays released and a bad map byte cannot index past src.
int source_value(const InputRaw *raw, int source) {
    if (source < 1 || source >= INPUT_SRC_COUNT)
        return 0;
    int v = raw->src[source];
    return v > 0 ? v : 0;
}

// Rounds halves away from zero, so opposite deflections give mirrored results: 2.5 becomes 3 and
// -2.5 becomes -3. The limits keep -32768 out of the result.
SHORT round_to_short(double v) {
    double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (r > 32767.0)
        r = 32767.0;
    if (r < -32767.0)
        r = -32767.0;
    return static_cast<SHORT>(r);
}

// INPUT_STICK_NONE, like every value other than left or right, gives a centred stick.
void physical_stick(const InputRaw *raw, int which, int *x, int *y) {
    if (which == INPUT_STICK_LEFT) {
        *x = raw->lx;
        *y = raw->ly;
    } else if (which == INPUT_STICK_RIGHT) {
        *x = raw->rx;
        *y = raw->ry;
    } else {
        *x = 0;
        *y = 0;
    }
}

} // namespace

extern "C" {

const char *xbox_InputMap_ControlName(int control) {
    return (control >= 0 && control < INPUT_CONTROL_COUNT) ? k_control_names[control] : nullptr;
}

const char *xbox_InputMap_SourceName(int source) {
    return (source >= 0 && source < INPUT_SRC_COUNT) ? k_source_names[source] : nullptr;
}

// 0 is a valid answer, the source "none", so callers must test for -1 to detect failure.
int xbox_InputMap_SourceFromName(const char *name) {
    if (!name)
        return -1;
    size_t n = std::strlen(name);
    for (int i = 0; i < INPUT_SRC_COUNT; ++i)
        if (app::same_ignoring_case(std::string_view(name, n), k_source_names[i]))
            return i;
    return -1;
}

// The reverse of key_code: a name returned here parses back to the same code. Letters, digits,
// function keys and keypad digits are computed by range, and the rest come from the table.
const char *xbox_InputMap_KeyName(int vk) {
    if (vk >= 'A' && vk <= 'Z')
        return k_letter_names[vk - 'A'];
    if (vk >= '0' && vk <= '9')
        return k_digit_names[vk - '0'];
    if (vk >= 0x70 && vk <= 0x7B)
        return k_function_names[vk - 0x70];
    if (vk >= 0x60 && vk <= 0x69)
        return k_numpad_names[vk - 0x60];
    // The first match wins, so 0x0D is named "enter" and not "return".
    for (const NamedKey &k : k_named_keys)
        if (k.vk == vk)
            return k.name;
    return nullptr;
}

// Splits at commas, trims each piece and looks it up with key_code. "w, Up, W, foo" stores 0x57
// and 0x26, skips the repeated W and returns 1 for foo. Keys keep the order of the list.
int xbox_InputMap_BindingsParse(InputBindings *b, int control, const char *text) {
    if (!b || control < 0 || control >= INPUT_CONTROL_COUNT)
        return -1;
    // The old keys go before the text is read, so a null, empty or wholly rejected list leaves the
    // control unbound. Unused slots are 0, which is no key code.
    b->count[control] = 0;
    std::memset(b->key[control], 0, sizeof b->key[control]);
    if (!text)
        return 0;
    int rejected = 0;
    const char *p = text;
    for (;;) {
        const char *end = std::strchr(p, ',');
        const char *stop = end ? end : p + std::strlen(p);
        const char *s = p;
        while (s < stop && is_space(*s))
            ++s;
        const char *e = stop;
        while (e > s && is_space(e[-1]))
            --e;
        // The length may be 0, as in "a,,b" or after a trailing comma. Such pieces, like the word
        // "none", are skipped without counting as rejected.
        size_t n = static_cast<size_t>(e - s);
        if (n > k_longest_piece) {
            ++rejected;
        } else if (n > 0 && !app::same_ignoring_case(std::string_view(s, n), "none")) {
            int vk = key_code(s, n);
            if (vk == 0) {
                ++rejected;
            } else {
                // The search for a duplicate comes before the capacity test, so repeating a bound
                // key is not a rejection even when all four slots are taken. A fifth different key
                // is.
                bool bound = false;
                for (int i = 0; i < b->count[control]; ++i)
                    bound = bound || b->key[control][i] == vk;
                if (!bound) {
                    if (b->count[control] >= INPUT_BINDINGS_PER_CONTROL) {
                        ++rejected;
                    } else {
                        b->key[control][b->count[control]] = static_cast<uint8_t>(vk);
                        ++b->count[control];
                    }
                }
            }
        }
        // Without a further comma this was the last piece; end is null then and must not be
        // stepped past.
        if (!end)
            break;
        p = end + 1;
    }
    return rejected;
}

void xbox_InputMap_PadMapDefaults(InputPadMap *m) {
    if (!m)
        return;
    // clang-format off
    static const uint8_t k_default_sources[INPUT_PAD_CONTROL_COUNT] = {
        INPUT_SRC_DPAD_UP,          INPUT_SRC_DPAD_DOWN,         INPUT_SRC_DPAD_LEFT,  INPUT_SRC_DPAD_RIGHT,
        INPUT_SRC_START,            INPUT_SRC_BACK,              INPUT_SRC_LEFT_STICK_CLICK,
        INPUT_SRC_RIGHT_STICK_CLICK, INPUT_SRC_SOUTH,            INPUT_SRC_EAST,       INPUT_SRC_WEST,
        INPUT_SRC_NORTH,            INPUT_SRC_LEFT_SHOULDER,     INPUT_SRC_RIGHT_SHOULDER,
        INPUT_SRC_LEFT_TRIGGER,     INPUT_SRC_RIGHT_TRIGGER};
    // clang-format on
    std::memset(m, 0, sizeof *m);
    // The table is in InputControl order, so the index is the control and the value its source:
    // entry INPUT_A holds INPUT_SRC_SOUTH.
    std::memcpy(m->source, k_default_sources, sizeof m->source);
    m->left_stick = INPUT_STICK_LEFT;
    m->right_stick = INPUT_STICK_RIGHT;
    m->deadzone_left = 15;
    m->deadzone_right = 15;
    m->trigger_threshold = 5;
    // Matters for triggers and stick directions used as buttons; a digital button reads 0 or 32767
    // and passes at any percentage once pressed.
    m->button_threshold = 50;
}

// Works on the length of the deflection, not on each axis. With x = 20000, y = 0 and 15 percent,
// the dead zone is 4915.05 and the scale (20000 - 4915.05) / 27851.95, about 0.54, so x becomes
// 17747. Inside the dead zone both results are 0, and either output pointer may be null.
void xbox_InputMap_ApplyStick(int x, int y, int deadzone_pct, SHORT *ox, SHORT *oy) {
    SHORT rx = 0, ry = 0;
    // The limit of 95 keeps the divisor 32767 - dz well above zero.
    double dz = 32767.0 * clamp(deadzone_pct, 0, 95) / 100.0;
    double fx = x, fy = y;
    double mag = std::sqrt(fx * fx + fy * fy);
    // Strictly greater, so a centred stick with a dead zone of 0 does not reach the division by
    // mag.
    if (mag > dz) {
        double scale = (mag - dz) / (32767.0 - dz);
        // A corner can be longer than full travel: (32767, 32767) has a length of about 46340.
        // Capped at 1.0, it gives 23170 on each axis.
        if (scale > 1.0)
            scale = 1.0;
        rx = round_to_short(fx / mag * scale * 32767.0);
        ry = round_to_short(fy / mag * scale * 32767.0);
    }
    if (ox)
        *ox = rx;
    if (oy)
        *oy = ry;
}

// Buttons become on or off at one threshold, triggers keep their travel, and the sticks go through
// xbox_InputMap_ApplyStick.
void xbox_InputMap_PadMap(const InputPadMap *m, const InputRaw *raw, XBOX_GAMEPAD *out) {
    if (!out)
        return;
    // Cleared before the other checks, so a null map or raw pad yields an idle controller instead
    // of stale input.
    std::memset(out, 0, sizeof *out);
    if (!m || !raw)
        return;
    // 50 percent gives 16383 of 32767.
    int press = 32767 * clamp(m->button_threshold, 0, 100) / 100;
    // With a threshold of 0, released sources, which read 0, would otherwise count as pressed.
    if (press < 1)
        press = 1;
    // For these eight controls the number is also the bit: INPUT_START is 4 and sets 0x10.
    for (int c = 0; c < 8; ++c)
        if (source_value(raw, m->source[c]) >= press)
            out->wButtons = static_cast<uint16_t>(out->wButtons | (1u << c));
    // A to White are controls 8 to 13 and fill indexes 0 to 5, either 0 or fully pressed at 255.
    for (int c = INPUT_A; c <= INPUT_WHITE; ++c)
        if (source_value(raw, m->source[c]) >= press)
            out->bAnalogButtons[c - INPUT_A] = 255;
    // 5 percent gives 12. The limit of 95 gives at most 242, so 255 - t below cannot reach zero.
    int t = 255 * clamp(m->trigger_threshold, 0, 95) / 100;
    for (int c = INPUT_LEFT_TRIGGER; c <= INPUT_RIGHT_TRIGGER; ++c) {
        // Brings 0..32767 down to 0..255.
        int v = source_value(raw, m->source[c]) >> 7;
        // Travel past the threshold is stretched to the full range, so there is no jump at the
        // start: with t = 12, 12 gives 0, 128 gives 121 and 255 gives 255.
        out->bAnalogButtons[c - INPUT_A] = static_cast<uint8_t>(v <= t ? 0 : (v - t) * 255 / (255 - t));
    }
    int x = 0, y = 0;
    physical_stick(raw, m->left_stick, &x, &y);
    xbox_InputMap_ApplyStick(x, y, m->deadzone_left, &out->sThumbLX, &out->sThumbLY);
    physical_stick(raw, m->right_stick, &x, &y);
    xbox_InputMap_ApplyStick(x, y, m->deadzone_right, &out->sThumbRX, &out->sThumbRY);
}

} // extern "C"
