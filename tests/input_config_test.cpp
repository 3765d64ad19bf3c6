// The input host's configuration from the settings and the environment, its log lines, the input start's off rules,
// the stopped host and the launcher's key codes.
#include "pc_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app_os.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"

// The app defines it; these tests stand in for the app.
extern "C" void xbox_UsbSetPadCount(int) {}

namespace {

const char *const k_input_env[] = {
    "OLVANE_INPUT_HOST",         "OLVANE_SETTINGS",          "OLVANE_PAD_SCRIPT",       "OLVANE_PAD_HOST",
    "OLVANE_USB_PADS",           "OLVANE_INPUT_NO_PADS",     "OLVANE_INPUT_IGNORE_FOCUS", "OLVANE_INPUT_VIRTUAL_PADS",
    "OLVANE_INPUT_VIRTUAL_LATE_MS", "OLVANE_INPUT_VIRTUAL_CHORD_MS", "OLVANE_KEYBOARD_PLAYER", "OLVANE_INPUT_BACKEND"};

// Every case starts from the catalogue's defaults with none of the input variables set.
class InputConfig : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_env();
        testing::internal::CaptureStderr();
        pc_settings_open("");
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override { clear_env(); }
    static void clear_env() {
        for (const char *name : k_input_env)
            app::os::unset_env(name);
    }
    static void set(const char *section, const char *key, const char *text) {
        ASSERT_GE(olvane_settings_set_text(section, key, text), 0) << section << "." << key << " = " << text;
    }
    // The configuration and what building it logged.
    static InputHostConfig build(std::string *log) {
        InputHostConfig cfg;
        testing::internal::CaptureStderr();
        pc_input_build_config(&cfg);
        *log = testing::internal::GetCapturedStderr();
        return cfg;
    }
    // Reopens the settings so that environment overrides of the rows apply.
    static void reopen() {
        testing::internal::CaptureStderr();
        pc_settings_open("");
        testing::internal::GetCapturedStderr();
    }
};

std::vector<int> keys_of(const InputBindings &b, int control) {
    return std::vector<int>(b.key[control], b.key[control] + b.count[control]);
}

TEST_F(InputConfig, CatalogueDefaults) {
    std::string log;
    InputHostConfig cfg = build(&log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(cfg.keyboard, INPUT_HOST_KEYBOARD_AUTO);
    EXPECT_EQ(cfg.players, 0);
    EXPECT_EQ(cfg.use_sdl, 1);
    EXPECT_EQ(cfg.rumble_percent, 100);
    EXPECT_EQ(cfg.rumble_floor, 60);
    EXPECT_EQ(cfg.rumble_min_ms, 200);
    EXPECT_EQ(cfg.rumble_on_connect, 1);
    EXPECT_EQ(cfg.ignore_focus, 0);
    EXPECT_EQ(cfg.no_pads, 0);
    EXPECT_EQ(cfg.virtual_pads, 0);
    EXPECT_EQ(cfg.virtual_late_ms, 0);
    EXPECT_EQ(cfg.virtual_chord_ms, 0);
    // The catalogue's [gamepad] defaults are the default pad map.
    InputPadMap defaults;
    xbox_InputMap_PadMapDefaults(&defaults);
    EXPECT_EQ(0, std::memcmp(&cfg.padmap, &defaults, sizeof defaults));
    EXPECT_EQ(cfg.keys.diagonal, INPUT_DIAGONAL_ROUND);
    struct Keys {
        int control;
        std::vector<int> keys;
    } expected[] = {
        {INPUT_DPAD_UP, {0x68}},          {INPUT_DPAD_DOWN, {0x62}},      {INPUT_DPAD_LEFT, {0x64}},
        {INPUT_DPAD_RIGHT, {0x66}},       {INPUT_START, {0x0D}},          {INPUT_BACK, {0x08}},
        {INPUT_LEFT_THUMB, {0xA2}},       {INPUT_RIGHT_THUMB, {0xA3}},    {INPUT_A, {0x4B, 0x20, 0x01}},
        {INPUT_B, {0x4C, 0xA0, 0x02}},    {INPUT_X, {0x4A}},              {INPUT_Y, {0x49}},
        {INPUT_BLACK, {0x55}},            {INPUT_WHITE, {0x4F}},          {INPUT_LEFT_TRIGGER, {0x51, 0x05}},
        {INPUT_RIGHT_TRIGGER, {0x45, 0x06}}, {INPUT_LSTICK_UP, {0x57}},   {INPUT_LSTICK_DOWN, {0x53}},
        {INPUT_LSTICK_LEFT, {0x41}},      {INPUT_LSTICK_RIGHT, {0x44}},   {INPUT_RSTICK_UP, {0x26}},
        {INPUT_RSTICK_DOWN, {0x28}},      {INPUT_RSTICK_LEFT, {0x25}},    {INPUT_RSTICK_RIGHT, {0x27}},
    };
    for (const Keys &k : expected)
        EXPECT_EQ(keys_of(cfg.keys, k.control), k.keys) << xbox_InputMap_ControlName(k.control);
}

TEST_F(InputConfig, InputRows) {
    struct Case {
        const char *player;
        int keyboard;
    } players[] = {{"auto", INPUT_HOST_KEYBOARD_AUTO},  {"off", INPUT_HOST_KEYBOARD_OFF},
                   {"merge", INPUT_HOST_KEYBOARD_MERGE}, {"1", INPUT_HOST_KEYBOARD_SLOT1},
                   {"2", INPUT_HOST_KEYBOARD_SLOT2},     {"3", INPUT_HOST_KEYBOARD_SLOT3},
                   {"4", INPUT_HOST_KEYBOARD_SLOT4}};
    std::string log;
    for (const Case &c : players) {
        set("input", "keyboard_player", c.player);
        EXPECT_EQ(build(&log).keyboard, c.keyboard) << c.player;
    }
    set("input", "players", "3");
    set("input", "backend", "xinput");
    set("input", "rumble", "50");
    set("input", "rumble_floor", "0");
    set("input", "rumble_min_ms", "1000");
    set("input", "rumble_on_connect", "false");
    InputHostConfig cfg = build(&log);
    EXPECT_EQ(cfg.players, 3);
    EXPECT_EQ(cfg.use_sdl, 0);
    EXPECT_EQ(cfg.rumble_percent, 50);
    EXPECT_EQ(cfg.rumble_floor, 0);
    EXPECT_EQ(cfg.rumble_min_ms, 1000);
    EXPECT_EQ(cfg.rumble_on_connect, 0);
    EXPECT_EQ(log, "");
}

TEST_F(InputConfig, RowOverridesFromTheEnvironment) {
    app::os::set_env("OLVANE_KEYBOARD_PLAYER", "merge");
    app::os::set_env("OLVANE_INPUT_BACKEND", "XINPUT");
    reopen();
    std::string log;
    InputHostConfig cfg = build(&log);
    EXPECT_EQ(cfg.keyboard, INPUT_HOST_KEYBOARD_MERGE);
    EXPECT_EQ(cfg.use_sdl, 0);
}

TEST_F(InputConfig, TestSwitchesFromTheEnvironment) {
    struct Case {
        const char *name;
        const char *value;
        int InputHostConfig::*field;
        int expected;
    } cases[] = {
        {"OLVANE_INPUT_NO_PADS", "1", &InputHostConfig::no_pads, 1},
        {"OLVANE_INPUT_NO_PADS", "yes", &InputHostConfig::no_pads, 1},
        {"OLVANE_INPUT_NO_PADS", "0", &InputHostConfig::no_pads, 0},
        {"OLVANE_INPUT_NO_PADS", "0x", &InputHostConfig::no_pads, 0},
        {"OLVANE_INPUT_NO_PADS", "", &InputHostConfig::no_pads, 0},
        {"OLVANE_INPUT_IGNORE_FOCUS", "on", &InputHostConfig::ignore_focus, 1},
        {"OLVANE_INPUT_IGNORE_FOCUS", "00", &InputHostConfig::ignore_focus, 0},
        {"OLVANE_INPUT_VIRTUAL_PADS", "2", &InputHostConfig::virtual_pads, 2},
        {"OLVANE_INPUT_VIRTUAL_PADS", "3x", &InputHostConfig::virtual_pads, 3},
        {"OLVANE_INPUT_VIRTUAL_PADS", "two", &InputHostConfig::virtual_pads, 0},
        {"OLVANE_INPUT_VIRTUAL_LATE_MS", "1500", &InputHostConfig::virtual_late_ms, 1500},
        {"OLVANE_INPUT_VIRTUAL_CHORD_MS", "700", &InputHostConfig::virtual_chord_ms, 700},
        {"OLVANE_INPUT_VIRTUAL_CHORD_MS", "99999999999", &InputHostConfig::virtual_chord_ms, 2147483647},
    };
    std::string log;
    for (const Case &c : cases) {
        clear_env();
        app::os::set_env(c.name, c.value);
        InputHostConfig cfg = build(&log);
        EXPECT_EQ(cfg.*c.field, c.expected) << c.name << "=" << c.value;
    }
}

TEST_F(InputConfig, GamepadRows) {
    set("gamepad", "left_deadzone", "30");
    set("gamepad", "right_deadzone", "0");
    set("gamepad", "trigger_threshold", "90");
    set("gamepad", "button_threshold", "10");
    set("gamepad", "left_stick", "none");
    set("gamepad", "right_stick", "left");
    set("gamepad", "a", "none");
    set("gamepad", "b", "EAST");
    set("gamepad", "black", "paddle1");
    set("gamepad", "right_trigger", "right_stick_down");
    std::string log;
    InputHostConfig cfg = build(&log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(cfg.padmap.deadzone_left, 30);
    EXPECT_EQ(cfg.padmap.deadzone_right, 0);
    EXPECT_EQ(cfg.padmap.trigger_threshold, 90);
    EXPECT_EQ(cfg.padmap.button_threshold, 10);
    EXPECT_EQ(cfg.padmap.left_stick, INPUT_STICK_NONE);
    EXPECT_EQ(cfg.padmap.right_stick, INPUT_STICK_LEFT);
    EXPECT_EQ(cfg.padmap.source[INPUT_A], INPUT_SRC_NONE);
    EXPECT_EQ(cfg.padmap.source[INPUT_B], INPUT_SRC_EAST);
    EXPECT_EQ(cfg.padmap.source[INPUT_BLACK], INPUT_SRC_PADDLE1);
    EXPECT_EQ(cfg.padmap.source[INPUT_RIGHT_TRIGGER], INPUT_SRC_RSTICK_DOWN);
    EXPECT_EQ(cfg.padmap.source[INPUT_X], INPUT_SRC_WEST);

    InputPadMap shown;
    pc_input_current_padmap(&shown);
    EXPECT_EQ(0, std::memcmp(&shown, &cfg.padmap, sizeof shown));
}

TEST_F(InputConfig, BadGamepadValueKeepsTheDefaultAndIsLoggedOnce) {
    set("gamepad", "a", "cross");
    std::string log;
    InputHostConfig cfg = build(&log);
    EXPECT_EQ(cfg.padmap.source[INPUT_A], INPUT_SRC_SOUTH);
    EXPECT_EQ(log, "[INPUT] [gamepad] a = cross is not a pad control; the default stays\n");

    // The Controls page asks every frame: the same value is not logged again.
    InputPadMap map;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 5; ++frame)
        pc_input_current_padmap(&map);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(map.source[INPUT_A], INPUT_SRC_SOUTH);

    // A different bad value is news; an empty one counts as bad too.
    set("gamepad", "a", "triangle");
    set("gamepad", "y", "");
    build(&log);
    EXPECT_EQ(log, "[INPUT] [gamepad] a = triangle is not a pad control; the default stays\n"
                   "[INPUT] [gamepad] y =  is not a pad control; the default stays\n");
    cfg = build(&log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(cfg.padmap.source[INPUT_Y], INPUT_SRC_NORTH);
}

TEST_F(InputConfig, BadKeyboardNamesAreIgnoredAndLoggedOnce) {
    set("keyboard", "a", "A, B, C, D, E");
    set("keyboard", "x", "Fn, J, F13");
    std::string log;
    InputHostConfig cfg = build(&log);
    EXPECT_EQ(keys_of(cfg.keys, INPUT_A), std::vector<int>({0x41, 0x42, 0x43, 0x44}));
    EXPECT_EQ(keys_of(cfg.keys, INPUT_X), std::vector<int>({0x4A}));
    EXPECT_EQ(log, "[INPUT] [keyboard] a: 1 name(s) are not keys and were ignored\n"
                   "[INPUT] [keyboard] x: 2 name(s) are not keys and were ignored\n");
    cfg = build(&log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(keys_of(cfg.keys, INPUT_X), std::vector<int>({0x4A}));

    set("keyboard", "x", "none");
    set("keyboard", "y", "Numpad10");
    cfg = build(&log);
    EXPECT_EQ(keys_of(cfg.keys, INPUT_X), std::vector<int>());
    EXPECT_EQ(log, "[INPUT] [keyboard] y: 1 name(s) are not keys and were ignored\n");
}

// ---- the input start's rules ----------------------------------------------------------------------------------------

TEST_F(InputConfig, WhenTheInputHostStarts) {
    const char *const off_zero =
        "[INPUT] host input off (OLVANE_INPUT_HOST=0); the toolkit's XInput path answers\n";
    struct Case {
        std::vector<std::pair<const char *, const char *>> env;
        int wanted;
        const char *log;
    } cases[] = {
        {{}, 1, ""},
        {{{"OLVANE_INPUT_HOST", "0x"}}, 0, off_zero},
        {{{"OLVANE_INPUT_HOST", "0"}, {"OLVANE_SETTINGS", "none"}}, 0, off_zero},
        {{{"OLVANE_SETTINGS", "NONE"}}, 0, "[INPUT] host input off for OLVANE_SETTINGS=none runs\n"},
        {{{"OLVANE_SETTINGS", "NONE"}, {"OLVANE_INPUT_HOST", "1"}}, 1, ""},
        {{{"OLVANE_SETTINGS", "nonexistent"}}, 1, ""},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}}, 0, "[INPUT] host input off for scripted runs\n"},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_PAD_HOST", "0"}}, 0, "[INPUT] host input off for scripted runs\n"},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_PAD_HOST", "0"}, {"OLVANE_SETTINGS", "none"}},
         0,
         "[INPUT] host input off for scripted runs\n"},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_PAD_HOST", "1"}}, 1, ""},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_INPUT_HOST", "yes"}}, 1, ""},
    };
    for (const Case &c : cases) {
        clear_env();
        std::string label;
        for (const auto &e : c.env) {
            app::os::set_env(e.first, e.second);
            label += std::string(e.first) + "=" + e.second + " ";
        }
        InputHostConfig cfg;
        testing::internal::CaptureStderr();
        EXPECT_EQ(pc_input_prepare_start(&cfg), c.wanted) << label;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << label;
    }
}

TEST_F(InputConfig, HostOffReadsNoSettings) {
    set("gamepad", "b", "circle");
    app::os::set_env("OLVANE_INPUT_HOST", "0x");
    InputHostConfig cfg;
    testing::internal::CaptureStderr();
    EXPECT_EQ(pc_input_prepare_start(&cfg), 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("circle"), std::string::npos) << log;
}

TEST_F(InputConfig, UsbPadsRaiseThePlayerCount) {
    struct Case {
        const char *usb_pads; // null: unset
        const char *players;
        int expected;
    } cases[] = {{"3", "0", 3}, {"1", "2", 2}, {"", "1", 1}, {nullptr, "0", 0}, {"many", "0", 0}, {"4", "4", 4}};
    for (const Case &c : cases) {
        clear_env();
        if (c.usb_pads)
            app::os::set_env("OLVANE_USB_PADS", c.usb_pads);
        set("input", "players", c.players);
        InputHostConfig cfg;
        testing::internal::CaptureStderr();
        ASSERT_EQ(pc_input_prepare_start(&cfg), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(cfg.players, c.expected) << (c.usb_pads ? c.usb_pads : "(unset)") << " with players " << c.players;
    }
}

// A host that never started answers every accessor as stopped.
TEST_F(InputConfig, StoppedHost) {
    app::os::set_env("OLVANE_SETTINGS", "none");
    testing::internal::CaptureStderr();
    pc_input_start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[INPUT] host input off for OLVANE_SETTINGS=none runs\n");

    pc_input_set_focus(0);
    pc_input_set_focus(1);
    pc_input_stop();
    pc_input_stop();
    for (int slot = -1; slot <= 4; ++slot) {
        InputRaw raw;
        std::memset(&raw, 0x7F, sizeof raw);
        EXPECT_EQ(xbox_HostInputRawPad(slot, &raw), 0);
        InputRaw zero{};
        EXPECT_EQ(0, std::memcmp(&raw, &zero, sizeof raw));
        char name[64] = "untouched";
        EXPECT_EQ(xbox_HostInputSlotInfo(slot, name, sizeof name), 0);
        EXPECT_STREQ(name, "untouched");
        xbox_HostInputRumbleTest(slot);
    }
    EXPECT_EQ(xbox_HostInputRawPad(0, nullptr), 0);
    EXPECT_EQ(xbox_HostInputPlayerCount(), 1);
    EXPECT_EQ(xbox_HostInputStart(nullptr), 0);
    uint64_t a = xbox_HostNowNs();
    uint64_t b = xbox_HostNowNs();
    EXPECT_LE(a, b);
    EXPECT_EQ(std::getenv("OLVANE_USB_PADS"), nullptr);
}

TEST(InputHostDefaults, StartFromTheDefaultMap) {
    InputHostConfig cfg;
    std::memset(&cfg, 0x33, sizeof cfg);
    xbox_HostInputDefaults(&cfg);
    EXPECT_EQ(cfg.keyboard, INPUT_HOST_KEYBOARD_AUTO);
    EXPECT_EQ(cfg.players, 0);
    EXPECT_EQ(cfg.use_sdl, 1);
    EXPECT_EQ(cfg.rumble_percent, 100);
    EXPECT_EQ(cfg.rumble_floor, 60);
    EXPECT_EQ(cfg.rumble_min_ms, 200);
    EXPECT_EQ(cfg.rumble_on_connect, 1);
    EXPECT_EQ(cfg.ignore_focus + cfg.no_pads + cfg.virtual_pads + cfg.virtual_late_ms + cfg.virtual_chord_ms, 0);
    InputPadMap defaults;
    xbox_InputMap_PadMapDefaults(&defaults);
    EXPECT_EQ(0, std::memcmp(&cfg.padmap, &defaults, sizeof defaults));
    InputBindings keys{};
    keys.diagonal = INPUT_DIAGONAL_ROUND;
    EXPECT_EQ(0, std::memcmp(&cfg.keys, &keys, sizeof keys));
}

// ---- key codes ------------------------------------------------------------------------------------------------------

TEST(InputScancodes, VirtualKeyCodes) {
    struct Case {
        int scancode, vk;
    } cases[] = {
        {4, 0x41},   {29, 0x5A},  {30, 0x31},  {38, 0x39},  {39, 0x30},  {40, 0x0D},  {88, 0x0D},  {41, 0x1B},
        {42, 0x08},  {43, 0x09},  {44, 0x20},  {58, 0x70},  {69, 0x7B},  {79, 0x27},  {80, 0x25},  {81, 0x28},
        {82, 0x26},  {89, 0x61},  {97, 0x69},  {98, 0x60},  {224, 0xA2}, {225, 0xA0}, {226, 0xA4}, {228, 0xA3},
        {229, 0xA1}, {230, 0xA5}, {0, 0},      {3, 0},      {45, 0},     {57, 0},     {70, 0},     {83, 0},
        {87, 0},     {99, 0},     {227, 0},    {231, 0},    {-1, 0},     {512, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(host_posix_vk_from_scancode(c.scancode), c.vk) << c.scancode;
}

// The key capture stores the name of the code it gets, so every code it can get must have one.
TEST(InputScancodes, EveryCodeHasABindingName) {
    int keys = 0;
    for (int scancode = 0; scancode < 512; ++scancode) {
        int vk = host_posix_vk_from_scancode(scancode);
        if (vk == 0)
            continue;
        ++keys;
        EXPECT_NE(xbox_InputMap_KeyName(vk), nullptr) << scancode;
    }
    EXPECT_EQ(keys, 26 + 10 + 2 + 4 + 12 + 4 + 10 + 6);
}

} // namespace
