// The input host's configuration from the settings and the environment, its log lines, the input start's off rules,
// the stopped host and the launcher's key codes.
#include "pc_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_os.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"

// The app defines it; these tests stand in for the app.
extern "C" void xbox_UsbSetPadCount(int) {}

namespace {

// clang-format off
const char *const k_input_env[] = {
    "OLVANE_INPUT_HOST",         "OLVANE_SETTINGS",          "OLVANE_PAD_SCRIPT",       "OLVANE_PAD_HOST",
    "OLVANE_USB_PADS",           "OLVANE_INPUT_NO_PADS",     "OLVANE_INPUT_IGNORE_FOCUS", "OLVANE_INPUT_VIRTUAL_PADS",
    "OLVANE_INPUT_VIRTUAL_LATE_MS", "OLVANE_INPUT_VIRTUAL_CHORD_MS", "OLVANE_KEYBOARD_PLAYER", "OLVANE_INPUT_BACKEND"};
// clang-format on

// Every case starts from the catalogue's defaults with none of the input variables set.
class InputConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // Overrides are read when the settings open, so the variables have to go first. What
        // opening logs is captured and dropped, which leaves a case to check its own lines only.
        clear_env();
        testing::internal::CaptureStderr();
        pc_settings_open("");
        testing::internal::GetCapturedStderr();
    }
    // The environment belongs to the whole process, so a variable left behind would reach tests
    // outside this fixture too.
    void TearDown() override { clear_env(); }
    static void clear_env() {
        for (const char *name : k_input_env)
            app::os::unset_env(name);
    }
    // A failed assertion here returns from this helper alone: the failure is recorded, but the
    // calling case runs on. A negative result means the store refused the text. A name such as
    // "cross" for a pad button is taken by the store and turned down only when the configuration
    // is built.
    static void set(const char *section, const char *key, const char *text) {
        ASSERT_GE(olvane_settings_set_text(section, key, text), 0) << section << "." << key << " = " << text;
    }
    // The configuration and what building it logged.
    static InputHostConfig build(std::string *log) {
        // Nothing is set here, so the comparisons rely on pc_input_build_config to fill the
        // fields.
        InputHostConfig cfg;
        // GoogleTest allows one capture of stderr at a time, so a case must end its own capture
        // before it calls build.
        testing::internal::CaptureStderr();
        pc_input_build_config(&cfg);
        *log = testing::internal::GetCapturedStderr();
        return cfg;
    }
    // Reopens the settings so that environment overrides of the rows apply.
    static void reopen() {
        // Cases in a loop also use this to drop the row values of the case before, since opening
        // brings the defaults back.
        testing::internal::CaptureStderr();
        pc_settings_open("");
        testing::internal::GetCapturedStderr();
    }
};

// Takes only the first `count` entries. Bytes past the count may be left over from a longer list
// and mean nothing: binding x to "none" sets its count to 0 while 0x4A may still stand in the
// array.
std::vector<int> keys_of(const InputBindings &b, int control) {
    return std::vector<int>(b.key[control], b.key[control] + b.count[control]);
}

// Every field of two configurations that differs, by name; empty when they are the same.
std::string differences(const InputHostConfig &a, const InputHostConfig &b) {
    std::string out;
    // Appends the name with both values, the first configuration's in front: 3 players against 0
    // gives "players 3 != 0; ". The text doubles as the failure message, so a new field of the
    // configuration needs its line below or a difference in it goes unseen.
    auto field = [&](const char *name, int x, int y) {
        if (x != y)
            out += std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y) + "; ";
    };
    field("keyboard", a.keyboard, b.keyboard);
    field("players", a.players, b.players);
    field("use_sdl", a.use_sdl, b.use_sdl);
    field("rumble_percent", a.rumble_percent, b.rumble_percent);
    field("rumble_floor", a.rumble_floor, b.rumble_floor);
    field("rumble_min_ms", a.rumble_min_ms, b.rumble_min_ms);
    field("rumble_on_connect", a.rumble_on_connect, b.rumble_on_connect);
    field("ignore_focus", a.ignore_focus, b.ignore_focus);
    field("no_pads", a.no_pads, b.no_pads);
    field("virtual_pads", a.virtual_pads, b.virtual_pads);
    field("virtual_late_ms", a.virtual_late_ms, b.virtual_late_ms);
    field("virtual_chord_ms", a.virtual_chord_ms, b.virtual_chord_ms);
    // Compared as raw bytes, so the message tells that the pad maps differ but not in which source
    // or threshold.
    if (std::memcmp(&a.padmap, &b.padmap, sizeof a.padmap) != 0)
        out += "padmap; ";
    // Goes through keys_of, because a byte comparison would also report leftovers past the counts.
    // The order of a control's keys matters: the same keys in another order are a difference.
    for (int c = 0; c < INPUT_CONTROL_COUNT; ++c)
        if (keys_of(a.keys, c) != keys_of(b.keys, c))
            out += std::string("keys of ") + xbox_InputMap_ControlName(c) + "; ";
    field("diagonal", a.keys.diagonal, b.keys.diagonal);
    return out;
}

// The catalogue's defaults: the host's own defaults (its default pad map among them) plus the [keyboard] keys.
InputHostConfig catalogue_defaults() {
    InputHostConfig cfg;
    // The host's defaults bind no keys at all, so the table below supplies the whole keyboard
    // part.
    xbox_HostInputDefaults(&cfg);
    // The numbers are Windows virtual key codes. Letters and digits equal their ASCII capitals, so
    // 0x4B is K; 0x20 is the space bar, 0x68 is 8 on the number pad, and 0x01, 0x02, 0x05 and 0x06
    // are mouse buttons. Each list stands in the order the configuration must hold it.
    const struct {
        int control;
        std::vector<int> keys;
    } keys[] = {
        {INPUT_DPAD_UP, {0x68}},
        {INPUT_DPAD_DOWN, {0x62}},
        {INPUT_DPAD_LEFT, {0x64}},
        {INPUT_DPAD_RIGHT, {0x66}},
        {INPUT_START, {0x0D}},
        {INPUT_BACK, {0x08}},
        {INPUT_LEFT_THUMB, {0xA2}},
        {INPUT_RIGHT_THUMB, {0xA3}},
        {INPUT_A, {0x4B, 0x20, 0x01}},
        {INPUT_B, {0x4C, 0xA0, 0x02}},
        {INPUT_X, {0x4A}},
        {INPUT_Y, {0x49}},
        {INPUT_BLACK, {0x55}},
        {INPUT_WHITE, {0x4F}},
        {INPUT_LEFT_TRIGGER, {0x51, 0x05}},
        {INPUT_RIGHT_TRIGGER, {0x45, 0x06}},
        {INPUT_LSTICK_UP, {0x57}},
        {INPUT_LSTICK_DOWN, {0x53}},
        {INPUT_LSTICK_LEFT, {0x41}},
        {INPUT_LSTICK_RIGHT, {0x44}},
        {INPUT_RSTICK_UP, {0x26}},
        {INPUT_RSTICK_DOWN, {0x28}},
        {INPUT_RSTICK_LEFT, {0x25}},
        {INPUT_RSTICK_RIGHT, {0x27}},
    };
    // The count comes from the list's length, so a key added above needs no second change here.
    for (const auto &k : keys) {
        cfg.keys.count[k.control] = static_cast<uint8_t>(k.keys.size());
        for (size_t i = 0; i < k.keys.size(); ++i)
            cfg.keys.key[k.control][i] = static_cast<uint8_t>(k.keys[i]);
    }
    return cfg;
}

TEST_F(InputConfig, CatalogueDefaults) {
    std::string log;
    InputHostConfig cfg = build(&log);
    // The catalogue's own values must all be accepted; a default that the builder could not read
    // would show up as a log line.
    EXPECT_EQ(log, "");
    EXPECT_EQ(differences(cfg, catalogue_defaults()), "");
}

// One setting, or one row's environment override, and what it changes in the configuration; nothing else changes and
// nothing is logged. The Controls page's pad map is the configuration's.
TEST_F(InputConfig, SettingsIntoTheConfiguration) {
    // `change` is applied to the catalogue's defaults to make the expected result, so an empty one
    // says that the text means the default, as "auto" and "EAST" do. "EAST" and "XINPUT" also show
    // that capitals do not matter. The functions capture nothing, which lets them be stored as
    // plain pointers.
    struct Case {
        const char *section, *key, *text;
        const char *env; // set to `text` before the settings are opened again, instead of setting the row
        void (*change)(InputHostConfig *);
    } cases[] = {
        {"input", "keyboard_player", "auto", nullptr, [](InputHostConfig *) {}},
        {"input", "keyboard_player", "off", nullptr, [](InputHostConfig *c) { c->keyboard = INPUT_HOST_KEYBOARD_OFF; }},
        {"input", "keyboard_player", "merge", nullptr,
         [](InputHostConfig *c) { c->keyboard = INPUT_HOST_KEYBOARD_MERGE; }},
        {"input", "keyboard_player", "1", nullptr, [](InputHostConfig *c) { c->keyboard = INPUT_HOST_KEYBOARD_SLOT1; }},
        {"input", "keyboard_player", "2", nullptr, [](InputHostConfig *c) { c->keyboard = INPUT_HOST_KEYBOARD_SLOT2; }},
        {"input", "keyboard_player", "3", nullptr, [](InputHostConfig *c) { c->keyboard = INPUT_HOST_KEYBOARD_SLOT3; }},
        {"input", "keyboard_player", "4", nullptr, [](InputHostConfig *c) { c->keyboard = INPUT_HOST_KEYBOARD_SLOT4; }},
        {"input", "keyboard_player", "merge", "OLVANE_KEYBOARD_PLAYER",
         [](InputHostConfig *c) { c->keyboard = INPUT_HOST_KEYBOARD_MERGE; }},
        {"input", "players", "3", nullptr, [](InputHostConfig *c) { c->players = 3; }},
        {"input", "backend", "xinput", nullptr, [](InputHostConfig *c) { c->use_sdl = 0; }},
        {"input", "backend", "XINPUT", "OLVANE_INPUT_BACKEND", [](InputHostConfig *c) { c->use_sdl = 0; }},
        {"input", "rumble", "50", nullptr, [](InputHostConfig *c) { c->rumble_percent = 50; }},
        {"input", "rumble_floor", "0", nullptr, [](InputHostConfig *c) { c->rumble_floor = 0; }},
        {"input", "rumble_min_ms", "1000", nullptr, [](InputHostConfig *c) { c->rumble_min_ms = 1000; }},
        {"input", "rumble_on_connect", "false", nullptr, [](InputHostConfig *c) { c->rumble_on_connect = 0; }},
        {"gamepad", "left_deadzone", "30", nullptr, [](InputHostConfig *c) { c->padmap.deadzone_left = 30; }},
        {"gamepad", "right_deadzone", "0", nullptr, [](InputHostConfig *c) { c->padmap.deadzone_right = 0; }},
        {"gamepad", "trigger_threshold", "90", nullptr, [](InputHostConfig *c) { c->padmap.trigger_threshold = 90; }},
        {"gamepad", "button_threshold", "10", nullptr, [](InputHostConfig *c) { c->padmap.button_threshold = 10; }},
        {"gamepad", "left_stick", "none", nullptr, [](InputHostConfig *c) { c->padmap.left_stick = INPUT_STICK_NONE; }},
        {"gamepad", "right_stick", "left", nullptr,
         [](InputHostConfig *c) { c->padmap.right_stick = INPUT_STICK_LEFT; }},
        {"gamepad", "a", "none", nullptr, [](InputHostConfig *c) { c->padmap.source[INPUT_A] = INPUT_SRC_NONE; }},
        {"gamepad", "b", "EAST", nullptr, [](InputHostConfig *) {}},
        {"gamepad", "black", "paddle1", nullptr,
         [](InputHostConfig *c) { c->padmap.source[INPUT_BLACK] = INPUT_SRC_PADDLE1; }},
        {"gamepad", "right_trigger", "right_stick_down", nullptr,
         [](InputHostConfig *c) { c->padmap.source[INPUT_RIGHT_TRIGGER] = INPUT_SRC_RSTICK_DOWN; }},
        {"keyboard", "x", "none", nullptr, [](InputHostConfig *c) { c->keys.count[INPUT_X] = 0; }},
        {"keyboard", "b", "L, Space", nullptr,
         [](InputHostConfig *c) {
             // The first key stays L, as in the default list, so only the second is written. The
             // default's third key remains in the array past the count of 2, where keys_of does
             // not look.
             c->keys.count[INPUT_B] = 2;
             c->keys.key[INPUT_B][1] = 0x20;
         }},
    };
    for (const Case &c : cases) {
        std::string label = std::string(c.env ? c.env : std::string(c.section) + "." + c.key) + " = " + c.text;
        clear_env();
        // The two ways need opposite orders. A variable counts only if it is set before the
        // settings open, while a row has to be set after, because opening would put its default
        // back.
        if (c.env) {
            app::os::set_env(c.env, c.text);
            reopen();
        } else {
            reopen();
            set(c.section, c.key, c.text);
        }
        // Built afresh for each case, so one case's change cannot reach the next.
        InputHostConfig expected = catalogue_defaults();
        c.change(&expected);
        std::string log;
        InputHostConfig cfg = build(&log);
        EXPECT_EQ(differences(cfg, expected), "") << label;
        EXPECT_EQ(log, "") << label;
        InputPadMap shown;
        // The Controls page gets its map through this separate call, so it is held against the
        // configuration just built from the same rows.
        pc_input_current_padmap(&shown);
        EXPECT_EQ(0, std::memcmp(&shown, &cfg.padmap, sizeof shown)) << label;
    }
}

// These variables are read when the configuration is built, so unlike the overrides of rows they
// need no reopening of the settings.
TEST_F(InputConfig, TestSwitchesFromTheEnvironment) {
    // For the two on/off switches, "yes" and "on" count as on, while an empty text, "00" and "0x"
    // count as off. The numbers are read from their leading digits: "3x" gives 3 and "two" gives
    // 0. A number too large for an int stops at the largest one, so 99999999999 gives 2147483647.
    struct Case {
        const char *name;
        const char *value;
        // A pointer to the member under test, which lets one loop check different fields.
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

// A bad [gamepad] name keeps the control's default source, a bad [keyboard] list keeps the names that are keys. The
// Controls page builds the configuration every frame, so each bad value is logged once; a different one is news.
TEST_F(InputConfig, BadValuesAreSkippedAndLoggedOncePerValue) {
    // `bad` is tried first and must give `log`; `other` is a second bad value for the same row and
    // must give `other_log`. In the [keyboard] rows for a and y both messages read the same, which
    // shows that a repeat is recognised by the row's value and not by the line logged.
    struct Case {
        const char *section, *key, *bad, *log;
        const char *other, *other_log;
        void (*change)(InputHostConfig *); // what the bad value still changes
    } cases[] = {
        {"gamepad", "a", "cross", "[INPUT] [gamepad] a = cross is not a pad control; the default stays\n", "triangle",
         "[INPUT] [gamepad] a = triangle is not a pad control; the default stays\n", [](InputHostConfig *) {}},
        {"gamepad", "y", "", "[INPUT] [gamepad] y =  is not a pad control; the default stays\n", "circle",
         "[INPUT] [gamepad] y = circle is not a pad control; the default stays\n", [](InputHostConfig *) {}},
        {"keyboard", "a", "A, B, C, D, E", "[INPUT] [keyboard] a: 1 name(s) are not keys and were ignored\n",
         "A, B, C, D, F", "[INPUT] [keyboard] a: 1 name(s) are not keys and were ignored\n",
         [](InputHostConfig *c) {
             // A control holds four keys, so the fifth name is left out and counted in the
             // message. Letter codes equal ASCII capitals, hence 'A' + i. A list in which no name
             // is a key, such as "Numpad10", leaves the control with no keys and does not bring
             // its default back.
             c->keys.count[INPUT_A] = 4;
             for (int i = 0; i < 4; ++i)
                 c->keys.key[INPUT_A][i] = static_cast<uint8_t>('A' + i);
         }},
        {"keyboard", "x", "Fn, J, F13", "[INPUT] [keyboard] x: 2 name(s) are not keys and were ignored\n", "J, F0",
         "[INPUT] [keyboard] x: 1 name(s) are not keys and were ignored\n", [](InputHostConfig *) {}},
        {"keyboard", "y", "Numpad10", "[INPUT] [keyboard] y: 1 name(s) are not keys and were ignored\n", "Numpad01",
         "[INPUT] [keyboard] y: 1 name(s) are not keys and were ignored\n",
         [](InputHostConfig *c) { c->keys.count[INPUT_Y] = 0; }},
    };
    for (const Case &c : cases) {
        std::string label = std::string(c.section) + "." + c.key + " = " + c.bad;
        // Puts the rows of the case before back to their defaults, as `expected` starts from
        // those.
        reopen();
        set(c.section, c.key, c.bad);
        InputHostConfig expected = catalogue_defaults();
        c.change(&expected);
        std::string log;
        // This check has to come before the one on the log, because the build inside it is what
        // fills `log`.
        EXPECT_EQ(differences(build(&log), expected), "") << label;
        EXPECT_EQ(log, c.log) << label;

        testing::internal::CaptureStderr();
        InputPadMap map;
        // The build above has already reported the value, so five further frames must stay silent.
        for (int frame = 0; frame < 5; ++frame)
            pc_input_current_padmap(&map);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << label;
        // A bad pad name changes nothing in the map, and the [keyboard] rows do not touch it, so
        // the default map is expected in each case.
        EXPECT_EQ(0, std::memcmp(&map, &expected.padmap, sizeof map)) << label;

        set(c.section, c.key, c.other);
        // The first build with the new value must log it, and the second one must not.
        build(&log);
        EXPECT_EQ(log, c.other_log) << label;
        build(&log);
        EXPECT_EQ(log, "") << label;
    }
}

// ---- the input start's rules ----------------------------------------------------------------------------------------

TEST_F(InputConfig, WhenTheInputHostStarts) {
    const char *const off_zero = "[INPUT] host input off (OLVANE_INPUT_HOST=0); the toolkit's XInput path answers\n";
    // The rows fix which rule wins. OLVANE_INPUT_HOST decides first, either way: 0 turns the host
    // off, and 1 or "yes" turns it on even for a scripted run or without settings. Next, a pad
    // script turns it off unless OLVANE_PAD_HOST is on, and its message is given even when
    // OLVANE_SETTINGS is none as well. The word none counts in capitals too, but only as the whole
    // value: "nonexistent" leaves the host on.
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
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_PAD_HOST", "0"}},
         0,
         "[INPUT] host input off for scripted runs\n"},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_PAD_HOST", "0"}, {"OLVANE_SETTINGS", "none"}},
         0,
         "[INPUT] host input off for scripted runs\n"},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_PAD_HOST", "1"}}, 1, ""},
        {{{"OLVANE_PAD_SCRIPT", "pads.txt"}, {"OLVANE_INPUT_HOST", "yes"}}, 1, ""},
    };
    for (const Case &c : cases) {
        // Also removes the variables that only an earlier row set, which would otherwise change
        // this row's outcome.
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

// "circle" is no pad control, so building the configuration would log it by name. Its absence from
// the log shows that the host was turned off before the rows were looked at.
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
    // The larger of the two numbers wins: 3 pads with players 0 gives 3, and 1 pad with players 2
    // gives 2. An unset, empty or non-numeric variable leaves the setting as it is, even when that
    // is 0.
    struct Case {
        const char *usb_pads; // null: unset
        const char *players;
        int expected;
    } cases[] = {{"3", "0", 3}, {"1", "2", 2}, {"", "1", 1}, {nullptr, "0", 0}, {"many", "0", 0}, {"4", "4", 4}};
    // The settings are not reopened between cases, since each one sets the only row it depends on.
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
    // Keeps pc_input_start from starting a host, so everything below runs without one.
    app::os::set_env("OLVANE_SETTINGS", "none");
    testing::internal::CaptureStderr();
    pc_input_start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[INPUT] host input off for OLVANE_SETTINGS=none runs\n");

    // The window's focus reaches the key states even without a host: a key held when it is lost is released.
    xbox_HostInputKey(0x41, 1);
    // Focus is given first, so that the call after it is a real loss of focus with the key still
    // down.
    pc_input_set_focus(1);
    EXPECT_EQ(xbox_HostInputKeyDown(0x41), 1);
    pc_input_set_focus(0);
    EXPECT_EQ(xbox_HostInputKeyDown(0x41), 0);
    // Stopping has to work when nothing was started, and again straight after.
    pc_input_stop();
    pc_input_stop();
    // Slots 0 to 3 are the four players; -1 and 4 lie just outside and must get the same answers.
    for (int slot = -1; slot <= 4; ++slot) {
        InputRaw raw;
        // The filler makes it visible that the call clears the pad state even though it returns 0.
        // The slot's name below is treated the other way: on 0 the caller's text stays as it was.
        std::memset(&raw, 0x7F, sizeof raw);
        EXPECT_EQ(xbox_HostInputRawPad(slot, &raw), 0);
        InputRaw zero{};
        EXPECT_EQ(0, std::memcmp(&raw, &zero, sizeof raw));
        char name[64] = "untouched";
        EXPECT_EQ(xbox_HostInputSlotInfo(slot, name, sizeof name), 0);
        EXPECT_STREQ(name, "untouched");
        // There is nothing to compare here; the call only has to return for each slot.
        xbox_HostInputRumbleTest(slot);
    }
    // A missing output pointer and, below, a missing configuration are both answered with 0.
    EXPECT_EQ(xbox_HostInputRawPad(0, nullptr), 0);
    // Without a host the count is 1, not 0.
    EXPECT_EQ(xbox_HostInputPlayerCount(), 1);
    EXPECT_EQ(xbox_HostInputStart(nullptr), 0);
    // The clock counts nanoseconds, forwards, in step with the system's steady clock.
    const auto before = std::chrono::steady_clock::now();
    // Both readings lie between `before` and `after`, so their distance can be held against the
    // time that the steady clock saw pass.
    const uint64_t a = xbox_HostNowNs();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t b = xbox_HostNowNs();
    const auto after = std::chrono::steady_clock::now();
    const uint64_t slept = static_cast<uint64_t>(std::chrono::nanoseconds(after - before).count());
    // The sleep lasts 20 ms, or 20000000 ns; 1 ms is allowed off at this end and 1 ms on top at
    // the other. There is no fixed upper limit, because a busy machine may sleep far longer.
    EXPECT_GE(b - a, 19000000u);
    EXPECT_LE(b - a, slept + 1000000u);
    // SetUp cleared the variable, so a value here would have been put there during this case.
    EXPECT_EQ(std::getenv("OLVANE_USB_PADS"), nullptr);
}

TEST(InputHostDefaults, StartFromTheDefaultMap) {
    InputHostConfig cfg;
    // A field that the defaults fail to write keeps the filler and fails its check, where a zeroed
    // structure could hide it.
    std::memset(&cfg, 0x33, sizeof cfg);
    xbox_HostInputDefaults(&cfg);
    EXPECT_EQ(cfg.keyboard, INPUT_HOST_KEYBOARD_AUTO);
    EXPECT_EQ(cfg.players, 0);
    EXPECT_EQ(cfg.use_sdl, 1);
    EXPECT_EQ(cfg.rumble_percent, 100);
    EXPECT_EQ(cfg.rumble_floor, 60);
    EXPECT_EQ(cfg.rumble_min_ms, 200);
    EXPECT_EQ(cfg.rumble_on_connect, 1);
    // One sum covers five fields that must all be 0; a failure does not tell which one it was.
    EXPECT_EQ(cfg.ignore_focus + cfg.no_pads + cfg.virtual_pads + cfg.virtual_late_ms + cfg.virtual_chord_ms, 0);
    InputPadMap defaults;
    xbox_InputMap_PadMapDefaults(&defaults);
    EXPECT_EQ(0, std::memcmp(&cfg.padmap, &defaults, sizeof defaults));
    // Compares the whole structure, unlike keys_of: the key bytes past the counts must be zero as
    // well, and the diagonal rule is the one field set on purpose.
    InputBindings keys{};
    keys.diagonal = INPUT_DIAGONAL_ROUND;
    EXPECT_EQ(0, std::memcmp(&cfg.keys, &keys, sizeof keys));
}

// ---- key codes ------------------------------------------------------------------------------------------------------

TEST(InputScancodes, VirtualKeyCodes) {
    // The rows take the ends of each run of codes and the gaps beside them. Digits need care: 30
    // to 38 are 1 to 9, but 39 is 0, whose key code 0x30 lies below the others, and the number pad
    // does the same at 98. Both Enter keys, 40 and 88, share 0x0D. A result of 0 means no key, as
    // for 227 and 231 and for codes outside 0 to 511.
    struct Case {
        int scancode, vk;
    } cases[] = {
        {4, 0x41},   {29, 0x5A},  {30, 0x31}, {38, 0x39}, {39, 0x30},  {40, 0x0D},  {88, 0x0D},  {41, 0x1B},
        {42, 0x08},  {43, 0x09},  {44, 0x20}, {58, 0x70}, {69, 0x7B},  {79, 0x27},  {80, 0x25},  {81, 0x28},
        {82, 0x26},  {89, 0x61},  {97, 0x69}, {98, 0x60}, {224, 0xA2}, {225, 0xA0}, {226, 0xA4}, {228, 0xA3},
        {229, 0xA1}, {230, 0xA5}, {0, 0},     {3, 0},     {45, 0},     {57, 0},     {70, 0},     {83, 0},
        {87, 0},     {99, 0},     {227, 0},   {231, 0},   {-1, 0},     {512, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(host_posix_vk_from_scancode(c.scancode), c.vk) << c.scancode;
}

// The key capture stores the name of the code it gets, so every code it can get must have one.
TEST(InputScancodes, EveryCodeHasABindingName) {
    int keys = 0;
    // Covers every scancode from 0 to 511; 512 is already outside the range and gives 0 in the
    // test above.
    for (int scancode = 0; scancode < 512; ++scancode) {
        int vk = host_posix_vk_from_scancode(scancode);
        if (vk == 0)
            continue;
        // Counts scancodes, not different key codes, so the two Enter keys add 2.
        ++keys;
        EXPECT_NE(xbox_InputMap_KeyName(vk), nullptr) << scancode;
    }
    // Letters, digits, the two Enter keys, then Escape, Backspace, Tab and Space, the function
    // keys, the arrows, the number pad's digits and the left and right Ctrl, Shift and Alt: 74 in
    // all. Without this count the loop would also pass if the table mapped nothing. A newly mapped
    // key has to be added here.
    EXPECT_EQ(keys, 26 + 10 + 2 + 4 + 12 + 4 + 10 + 6);
}

} // namespace
