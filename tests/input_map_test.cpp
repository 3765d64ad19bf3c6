// Key names, binding lists, pad maps and the radial dead zone.
#include "input_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- names ----------------------------------------------------------------------------------------------------------

TEST(InputNames, ControlsAndSourcesInSettingsOrder) {
    // clang-format off
    const char *controls[] = {"dpad_up", "dpad_down", "dpad_left", "dpad_right", "start", "back", "left_thumb",
                              "right_thumb", "a", "b", "x", "y", "black", "white", "left_trigger", "right_trigger",
                              "left_stick_up", "left_stick_down", "left_stick_left", "left_stick_right",
                              "right_stick_up", "right_stick_down", "right_stick_left", "right_stick_right"};
    // clang-format on
    for (int i = 0; i < INPUT_CONTROL_COUNT; ++i)
        EXPECT_STREQ(xbox_InputMap_ControlName(i), controls[i]) << i;
    EXPECT_EQ(xbox_InputMap_ControlName(-1), nullptr);
    EXPECT_EQ(xbox_InputMap_ControlName(INPUT_CONTROL_COUNT), nullptr);

    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_NONE), "none");
    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_SOUTH), "south");
    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_GUIDE), "guide");
    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_MISC1), "misc1");
    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_PADDLE4), "paddle4");
    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_LEFT_TRIGGER), "left_trigger");
    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_LSTICK_UP), "left_stick_up");
    EXPECT_STREQ(xbox_InputMap_SourceName(INPUT_SRC_RSTICK_RIGHT), "right_stick_right");
    // Pins the number itself. A source inserted earlier in the enum would shift this one, and the
    // name checks above would still pass.
    EXPECT_EQ(INPUT_SRC_RSTICK_RIGHT, 31);
    EXPECT_EQ(xbox_InputMap_SourceName(-1), nullptr);
    EXPECT_EQ(xbox_InputMap_SourceName(INPUT_SRC_COUNT), nullptr);
}

TEST(InputNames, SourceFromNameIsTheInverseIgnoringCase) {
    // The loop covers "none" too, whose code is 0. A lookup that fails therefore has to answer -1,
    // and callers must compare with -1 instead of testing for zero.
    for (int i = 0; i < INPUT_SRC_COUNT; ++i) {
        std::string name = xbox_InputMap_SourceName(i);
        EXPECT_EQ(xbox_InputMap_SourceFromName(name.c_str()), i) << name;
        // Only a to z are shifted, so digits and underscores stay: "misc1" becomes "MISC1" and
        // must still give the same source.
        for (char &c : name)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        EXPECT_EQ(xbox_InputMap_SourceFromName(name.c_str()), i) << name;
    }
    // The whole text has to match. "sout" and "southx" would slip through a prefix comparison,
    // "left_stick" is only the start of four real names, and the spaces show that this lookup
    // trims nothing, unlike the binding lists.
    for (const char *bad : {"", "cross", "south ", " south", "sout", "southx", "paddle5", "left_stick"})
        EXPECT_EQ(xbox_InputMap_SourceFromName(bad), -1) << '"' << bad << '"';
    EXPECT_EQ(xbox_InputMap_SourceFromName(nullptr), -1);
}

// One name as a whole binding list: its code, or 0 when it was rejected.
int code_of(const char *name) {
    InputBindings b{};
    int rejected = xbox_InputMap_BindingsParse(&b, INPUT_A, name);
    // Both conditions matter: "none" or an empty text is rejected by nobody yet adds no key, so
    // its count is 0. Returning 0 for failure is unambiguous because code 0x00 has no key name.
    if (rejected != 0 || b.count[INPUT_A] != 1)
        return 0;
    return b.key[INPUT_A][0];
}

// The codes are Windows virtual-key numbers, such as 0x1B for Escape. Wheel turns are not keys
// there; here they sit at 0x88 and 0x89 so that they can be bound like any key. Case is ignored,
// and a few keys have a second name, such as "return" for Enter.
TEST(InputNames, KeyNamesToCodes) {
    struct Case {
        const char *name;
        int vk;
    } cases[] = {
        {"a", 0x41},
        {"Z", 0x5A},
        {"0", 0x30},
        {"9", 0x39},
        {"F1", 0x70},
        {"f12", 0x7B},
        {"F9", 0x78},
        {"F10", 0x79},
        {"Numpad0", 0x60},
        {"NUMPAD9", 0x69},
        {"numpad5", 0x65},
        {"Mouse1", 0x01},
        {"mouse2", 0x02},
        {"MOUSE3", 0x04},
        {"Mouse4", 0x05},
        {"Mouse5", 0x06},
        {"Backspace", 0x08},
        {"Tab", 0x09},
        {"Enter", 0x0D},
        {"return", 0x0D},
        {"Shift", 0x10},
        {"Ctrl", 0x11},
        {"control", 0x11},
        {"Alt", 0x12},
        {"Pause", 0x13},
        {"CapsLock", 0x14},
        {"Escape", 0x1B},
        {"esc", 0x1B},
        {"Space", 0x20},
        {"PageUp", 0x21},
        {"PageDown", 0x22},
        {"End", 0x23},
        {"Home", 0x24},
        {"Left", 0x25},
        {"Up", 0x26},
        {"Right", 0x27},
        {"Down", 0x28},
        {"Insert", 0x2D},
        {"Delete", 0x2E},
        {"NumpadMultiply", 0x6A},
        {"NumpadAdd", 0x6B},
        {"NumpadSubtract", 0x6D},
        {"NumpadDecimal", 0x6E},
        {"NumpadDivide", 0x6F},
        {"LShift", 0xA0},
        {"RShift", 0xA1},
        {"LCtrl", 0xA2},
        {"RCtrl", 0xA3},
        {"LAlt", 0xA4},
        {"RAlt", 0xA5},
        {"Semicolon", 0xBA},
        {"Equals", 0xBB},
        {"Comma", 0xBC},
        {"Minus", 0xBD},
        {"Period", 0xBE},
        {"Slash", 0xBF},
        {"Grave", 0xC0},
        {"LeftBracket", 0xDB},
        {"Backslash", 0xDC},
        {"RightBracket", 0xDD},
        {"Quote", 0xDE},
        {"WheelUp", 0x88},
        {"wheeldown", 0x89},
    };
    for (const Case &c : cases)
        EXPECT_EQ(code_of(c.name), c.vk) << c.name;
}

TEST(InputNames, TextsThatAreNotKeys) {
    // Numbers must be written plainly: "F01", "F+1" and "F 1" are texts a lenient number parser
    // would read as 1. A single character counts only if it is a letter or digit. Taken as raw
    // codes, "!" (0x21) would become PageUp and "." (0x2E) would become Delete.
    for (const char *bad : {"F0",       "F13",      "F01",    "F+1",      "F-1",      "F 1",    "Fn",     "F123",
                            "Numpad10", "Numpad01", "Numpad", "Numpad-1", "Numpad 1", "Mouse6", "Mouse0", "!",
                            ".",        "\xC3\xA9", "AA",     "LWin",     "Enter1",   "wheel"})
        EXPECT_EQ(code_of(bad), 0) << '"' << bad << '"';
}

// Table names come back in lower case, while letters, digits, F keys and numpad digits keep their
// capitals; the comparison is case-sensitive. Where a key has two names the first is canonical, so
// 0x0D gives "enter" and never "return".
TEST(InputNames, CanonicalKeyNames) {
    struct Case {
        int vk;
        const char *name;
    } cases[] = {{0x0D, "enter"},     {0x11, "ctrl"},    {0x1B, "escape"}, {0x61, "Numpad1"}, {0x41, "A"},
                 {0x5A, "Z"},         {0x30, "0"},       {0x39, "9"},      {0x70, "F1"},      {0x7B, "F12"},
                 {0x60, "Numpad0"},   {0x69, "Numpad9"}, {0x01, "mouse1"}, {0xA0, "lshift"},  {0x88, "wheelup"},
                 {0x89, "wheeldown"}, {0xDE, "quote"},   {0x2E, "delete"}};
    for (const Case &c : cases)
        EXPECT_STREQ(xbox_InputMap_KeyName(c.vk), c.name) << c.vk;
    // These codes sit in the gaps and just past the edges of the named ranges: 0x03 between two
    // mouse buttons, 0x6C between numpad add and subtract, 0x7C right after F12, 0x87 right before
    // the wheel, and 0x100 and -1 outside the code range.
    for (int vk : {0x00, 0x03, 0x07, 0x0C, 0x15, 0x5B, 0x6C, 0x7C, 0x87, 0xFF, 0x100, -1})
        EXPECT_EQ(xbox_InputMap_KeyName(vk), nullptr) << vk;
}

// The key capture stores a code's canonical name and the settings read it back: every name must give its code.
TEST(InputNames, EveryCanonicalNameReadsBackAsItsCode) {
    int named = 0;
    for (int vk = 0; vk < INPUT_KEY_COUNT; ++vk) {
        const char *name = xbox_InputMap_KeyName(vk);
        if (!name)
            continue;
        ++named;
        EXPECT_EQ(code_of(name), vk) << name;
    }
    // Without this total the loop would also pass if no code had a name, since unnamed codes are
    // skipped. Letters, digits, F keys, numpad digits and the table make 107; a new key has to be
    // added to the sum.
    EXPECT_EQ(named, 26 + 10 + 12 + 10 + 49); // 52 table names, three of them second names
}

// ---- bindings -------------------------------------------------------------------------------------------------------

std::vector<int> keys_of(const InputBindings &b, int control) {
    // Only the first count entries are copied. Whatever lies in the slots after them is not part
    // of the binding and is not compared.
    return std::vector<int>(b.key[control], b.key[control] + b.count[control]);
}

// A control holds four keys, and the result is the number of entries refused. In "A, B, C, D, E,
// A, F" the fifth key E has no room (1), the second A is already held and passes silently, and F
// has no room (2). Duplicates are thus recognised before the room is checked. Empty entries and
// "none" add nothing and are not counted, and only a comma separates.
TEST(InputBindings, ParsingLists) {
    struct Case {
        const char *text;
        int rejected;
        std::vector<int> keys;
    } cases[] = {
        {"L, Space", 0, {0x4C, 0x20}},
        {"none, ", 0, {}},
        {"NONE", 0, {}},
        {"", 0, {}},
        {" ,, , ", 0, {}},
        {"K, k", 0, {0x4B}},
        {"K, Space, Mouse1", 0, {0x4B, 0x20, 0x01}},
        {"A, B, C, D, E", 1, {0x41, 0x42, 0x43, 0x44}},
        {"A, B, C, D, A", 0, {0x41, 0x42, 0x43, 0x44}},
        {"A, B, C, D, E, A, F", 2, {0x41, 0x42, 0x43, 0x44}},
        {"Fn, F13, F01", 3, {}},
        {"Fn, J", 1, {0x4A}},
        {"Enter, Return", 0, {0x0D}},
        {"\tW \t,\r\nS", 0, {0x57, 0x53}},
        {"Q;E", 1, {}},
        {"none, Q", 0, {0x51}},
        {"0123456789012345678901234567890", 1, {}},  // 31 characters: looked up, not a key
        {"01234567890123456789012345678901", 1, {}}, // 32 characters: rejected unseen
        {"A, 0123456789012345678901234567890123456789, B", 1, {0x41, 0x42}},
    };
    for (const Case &c : cases) {
        // A fresh, zeroed set for each case, so a key left by the case before cannot make an
        // expectation pass.
        InputBindings b{};
        EXPECT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_B, c.text), c.rejected) << '"' << c.text << '"';
        EXPECT_EQ(keys_of(b, INPUT_B), c.keys) << '"' << c.text << '"';
    }
}

TEST(InputBindings, ReplacesOneControlAndLeavesTheOthers) {
    InputBindings b{};
    ASSERT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_X, "A, B, C"), 0);
    ASSERT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_Y, "D"), 0);
    // Parsing again starts the control's list over instead of appending: X goes from three keys to
    // one, and Y keeps its own.
    ASSERT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_X, "E"), 0);
    EXPECT_EQ(keys_of(b, INPUT_X), std::vector<int>({0x45}));
    EXPECT_EQ(keys_of(b, INPUT_Y), std::vector<int>({0x44}));
    // A null text clears the control.
    EXPECT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_Y, nullptr), 0);
    EXPECT_EQ(b.count[INPUT_Y], 0);
    EXPECT_EQ(keys_of(b, INPUT_X), std::vector<int>({0x45}));
    // The last control and the bounds.
    EXPECT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_RSTICK_RIGHT, "Right"), 0);
    EXPECT_EQ(keys_of(b, INPUT_RSTICK_RIGHT), std::vector<int>({0x27}));
    // A bad control or a missing target gives -1, which cannot be mistaken for a count of refused
    // entries, where 0 means success.
    EXPECT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_CONTROL_COUNT, "A"), -1);
    EXPECT_EQ(xbox_InputMap_BindingsParse(&b, -1, "A"), -1);
    EXPECT_EQ(xbox_InputMap_BindingsParse(nullptr, 0, "A"), -1);
}

TEST(InputBindings, TextHasNoLengthLimit) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "W, ";
    // The loop's text ends in a comma and a space, so the x's form one entry of their own. The
    // first W is kept, the other 19999 are silent duplicates, the long entry is the single
    // refusal, and S after it is still read.
    text += std::string(100000, 'x') + ", S";
    InputBindings b{};
    EXPECT_EQ(xbox_InputMap_BindingsParse(&b, INPUT_LSTICK_UP, text.c_str()), 1);
    EXPECT_EQ(keys_of(b, INPUT_LSTICK_UP), std::vector<int>({0x57, 0x53}));
}

// ---- pad map --------------------------------------------------------------------------------------------------------

TEST(InputPadMap, Defaults) {
    InputPadMap m;
    // The fill makes any field that the defaults forget to set show up as 0xAB instead of passing
    // by luck.
    std::memset(&m, 0xAB, sizeof m);
    xbox_InputMap_PadMapDefaults(&m);
    // clang-format off
    const uint8_t sources[INPUT_PAD_CONTROL_COUNT] = {
        INPUT_SRC_DPAD_UP, INPUT_SRC_DPAD_DOWN, INPUT_SRC_DPAD_LEFT, INPUT_SRC_DPAD_RIGHT, INPUT_SRC_START,
        INPUT_SRC_BACK, INPUT_SRC_LEFT_STICK_CLICK, INPUT_SRC_RIGHT_STICK_CLICK, INPUT_SRC_SOUTH, INPUT_SRC_EAST,
        INPUT_SRC_WEST, INPUT_SRC_NORTH, INPUT_SRC_LEFT_SHOULDER, INPUT_SRC_RIGHT_SHOULDER, INPUT_SRC_LEFT_TRIGGER,
        INPUT_SRC_RIGHT_TRIGGER};
    // clang-format on
    EXPECT_EQ(0, std::memcmp(m.source, sources, sizeof sources));
    // In the list above, position is the Xbox control: the shoulders land on black and white,
    // because the Xbox pad has those two buttons where this layout has shoulders.
    EXPECT_EQ(m.left_stick, INPUT_STICK_LEFT);
    EXPECT_EQ(m.right_stick, INPUT_STICK_RIGHT);
    EXPECT_EQ(m.deadzone_left, 15);
    EXPECT_EQ(m.deadzone_right, 15);
    EXPECT_EQ(m.trigger_threshold, 5);
    EXPECT_EQ(m.button_threshold, 50);
}

// The dead zone works on the stick's distance from the centre, not on each axis. At 15 percent it
// reaches 4915, so (3000, 3000), at distance 4243, reads as centred. Beyond it the travel is
// stretched to start at 0: (10000 - 4915) * 32767 / (32767 - 4915) = 5982. The distance is capped
// at 32767, which turns a full diagonal into 23170 on each axis. Percentages are held between 0
// and 95, hence 31000 at "100" gives 0 but 32767 still gives full travel.
TEST(InputPadMap, RadialDeadZone) {
    struct Case {
        int x, y, pct;
        int ox, oy;
    } cases[] = {
        {10000, 0, 15, 5982, 0},    {3000, 3000, 15, 0, 0},
        {4000, 4000, 15, 617, 617}, {32767, 0, 15, 32767, 0},
        {0, 0, 15, 0, 0},           {-10000, 0, 15, -5982, 0},
        {0, -32767, 15, 0, -32767}, {32767, 32767, 15, 23170, 23170},
        {-32768, 0, 0, -32767, 0},  {100, 0, 0, 100, 0},
        {100, 0, -5, 100, 0},       {32767, 0, 100, 32767, 0},
        {31000, 0, 100, 0, 0},      {31200, 0, 95, 1427, 0},
        {4915, 0, 15, 0, 0},        {4916, 0, 15, 1, 0},
        {1000000, 0, 15, 32767, 0},
    };
    for (const Case &c : cases) {
        // Starting from 99 shows that both outputs are written even when the result is 0.
        SHORT ox = 99, oy = 99;
        xbox_InputMap_ApplyStick(c.x, c.y, c.pct, &ox, &oy);
        EXPECT_EQ(ox, c.ox) << c.x << "," << c.y << " at " << c.pct << "%";
        EXPECT_EQ(oy, c.oy) << c.x << "," << c.y << " at " << c.pct << "%";
    }
}

InputRaw raw_with(int source, int value) {
    InputRaw raw{};
    // Only the source entry is set; the stick axes are separate fields and stay 0, so the mapped
    // thumbsticks stay centred.
    raw.src[source] = static_cast<int16_t>(value);
    return raw;
}

XBOX_GAMEPAD mapped(const InputPadMap &m, const InputRaw &raw) {
    XBOX_GAMEPAD out;
    // The output starts as garbage, so a field the mapping does not write fails the comparisons.
    std::memset(&out, 0x5A, sizeof out);
    xbox_InputMap_PadMap(&m, &raw, &out);
    return out;
}

TEST(InputPadMap, TriggersKeepTheirTravel) {
    InputPadMap m;
    xbox_InputMap_PadMapDefaults(&m);
    // The value is first scaled to a byte: 16383 * 255 / 32767 = 127. The threshold becomes 255 *
    // 5 / 100 = 12, and what lies above it is stretched over the full range, giving 120. Travel
    // therefore starts from 0 past the threshold instead of jumping. 983 scales to 7, below 12,
    // and reads 0.
    struct Case {
        int value, threshold, expected;
    } cases[] = {
        {16383, 5, 120}, // (127 - 12) * 255 / 243
        {983, 5, 0},     // 3 percent is inside the threshold
        {32767, 5, 255}, {0, 5, 0},   {-32767, 5, 0}, {32767, 95, 255}, {32767, 100, 255}, // held to 95 percent
        {16383, 0, 127}, {200, 0, 1},
    };
    for (const Case &c : cases) {
        m.trigger_threshold = static_cast<uint8_t>(c.threshold);
        XBOX_GAMEPAD out = mapped(m, raw_with(INPUT_SRC_RIGHT_TRIGGER, c.value));
        EXPECT_EQ(out.bAnalogButtons[7], c.expected) << c.value << " at " << c.threshold << "%";
        EXPECT_EQ(out.bAnalogButtons[6], 0);
    }
}

TEST(InputPadMap, ButtonsPressAtThePressPoint) {
    InputPadMap m;
    xbox_InputMap_PadMapDefaults(&m);
    // The first eight controls are bits of wButtons, each 1 shifted by its control number: start
    // is 4, so 0x10. The next eight are bytes of bAnalogButtons at the control number minus 8: y
    // is 11, so index 3.
    struct Case {
        int source, value, threshold;
        uint16_t buttons;
        int analog_index; // -1 for none
    } cases[] = {
        {INPUT_SRC_DPAD_UP, 32767, 50, 0x1, -1},
        {INPUT_SRC_DPAD_RIGHT, 32767, 50, 0x8, -1},
        {INPUT_SRC_START, 32767, 50, 0x10, -1},
        {INPUT_SRC_BACK, 32767, 50, 0x20, -1},
        {INPUT_SRC_RIGHT_STICK_CLICK, 32767, 50, 0x80, -1},
        {INPUT_SRC_SOUTH, 32767, 50, 0, 0},
        {INPUT_SRC_NORTH, 32767, 50, 0, 3},
        {INPUT_SRC_RIGHT_SHOULDER, 32767, 50, 0, 5},
        {INPUT_SRC_SOUTH, 16383, 50, 0, 0}, // 32767 * 50 / 100
        {INPUT_SRC_SOUTH, 16382, 50, 0, -1},
        {INPUT_SRC_SOUTH, 1, 0, 0, 0}, // the press point is at least 1
        {INPUT_SRC_SOUTH, 0, 0, 0, -1},
        {INPUT_SRC_SOUTH, -1, 0, 0, -1}, // negative counts as 0
        {INPUT_SRC_SOUTH, 32766, 100, 0, -1},
        {INPUT_SRC_SOUTH, 32767, 255, 0, 0}, // held to 100 percent
        {INPUT_SRC_GUIDE, 32767, 50, 0, -1}, // mapped onto nothing by default
    };
    for (const Case &c : cases) {
        m.button_threshold = static_cast<uint8_t>(c.threshold);
        XBOX_GAMEPAD out = mapped(m, raw_with(c.source, c.value));
        EXPECT_EQ(out.wButtons, c.buttons) << xbox_InputMap_SourceName(c.source) << "=" << c.value;
        // Checks all eight bytes, so a press that leaks into a neighbouring button fails. A mapped
        // button gives 255 or 0, with nothing in between; an index of -1 expects every byte to be
        // 0.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out.bAnalogButtons[i], i == c.analog_index ? 255 : 0)
                << xbox_InputMap_SourceName(c.source) << "=" << c.value << " analog " << i;
        EXPECT_EQ(out.sThumbLX, 0);
        EXPECT_EQ(out.sThumbRY, 0);
    }
}

TEST(InputPadMap, RemappedSourcesAndSticks) {
    InputPadMap m;
    xbox_InputMap_PadMapDefaults(&m);
    m.source[INPUT_A] = INPUT_SRC_NONE;
    m.source[INPUT_B] = INPUT_SRC_LSTICK_UP;
    m.source[INPUT_LEFT_TRIGGER] = INPUT_SRC_PADDLE1;
    // The number is past the end of the source array, so the mapping has to reject it before
    // indexing. The pad's own start is held below, and wButtons must still be 0.
    m.source[INPUT_START] = 200; // not a source: never pressed

    InputRaw raw{};
    raw.src[INPUT_SRC_NONE] = 32767; // source 0 reads as 0 whatever is there
    raw.src[INPUT_SRC_SOUTH] = 32767;
    // A stick direction can act as a button: 20000 is over the press point of 16383, so B is
    // pressed. The thumbstick itself comes from lx and ly, which is why sThumbLY stays 0 here.
    raw.src[INPUT_SRC_LSTICK_UP] = 20000;
    raw.src[INPUT_SRC_PADDLE1] = 32767;
    raw.src[INPUT_SRC_START] = 32767;
    raw.lx = 10000;
    raw.ly = 0;
    raw.rx = 0;
    raw.ry = -32767;
    XBOX_GAMEPAD out = mapped(m, raw);
    EXPECT_EQ(out.bAnalogButtons[0], 0);
    EXPECT_EQ(out.bAnalogButtons[1], 255);
    EXPECT_EQ(out.bAnalogButtons[6], 255);
    EXPECT_EQ(out.wButtons, 0);
    EXPECT_EQ(out.sThumbLX, 5982);
    EXPECT_EQ(out.sThumbLY, 0);
    EXPECT_EQ(out.sThumbRX, 0);
    EXPECT_EQ(out.sThumbRY, -32767);

    // Swapped sticks, each through its own dead zone.
    m.left_stick = INPUT_STICK_RIGHT;
    m.right_stick = INPUT_STICK_LEFT;
    // A dead zone belongs to the Xbox stick, not to the pad's. The Xbox right stick now reads the
    // pad's left one at 10000 but uses deadzone_right, still 15, and gives 5982; with
    // deadzone_left it would give 10000.
    m.deadzone_left = 0;
    out = mapped(m, raw);
    EXPECT_EQ(out.sThumbLY, -32767);
    EXPECT_EQ(out.sThumbRX, 5982);

    // None leaves the Xbox stick centred whatever the pad does.
    m.left_stick = INPUT_STICK_NONE;
    // A number that is no known stick behaves like none.
    m.right_stick = 7;
    out = mapped(m, raw);
    EXPECT_EQ(out.sThumbLX, 0);
    EXPECT_EQ(out.sThumbLY, 0);
    EXPECT_EQ(out.sThumbRX, 0);
    EXPECT_EQ(out.sThumbRY, 0);
}

TEST(InputPadMap, MissingArgumentsGiveAReleasedPad) {
    InputPadMap m;
    xbox_InputMap_PadMapDefaults(&m);
    // South is held, so a released result can only come from the missing argument and not from an
    // idle pad.
    InputRaw raw = raw_with(INPUT_SRC_SOUTH, 32767);
    XBOX_GAMEPAD out;
    std::memset(&out, 0x5A, sizeof out);
    xbox_InputMap_PadMap(nullptr, &raw, &out);
    XBOX_GAMEPAD zero{};
    EXPECT_EQ(0, std::memcmp(&out, &zero, sizeof out));
    std::memset(&out, 0x5A, sizeof out);
    xbox_InputMap_PadMap(&m, nullptr, &out);
    EXPECT_EQ(0, std::memcmp(&out, &zero, sizeof out));
    // With nowhere to write, both calls must simply return; the test passes by not crashing.
    xbox_InputMap_PadMap(&m, &raw, nullptr);
    xbox_InputMap_ApplyStick(100, 100, 0, nullptr, nullptr);
}

} // namespace
