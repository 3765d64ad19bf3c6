// The input host on SDL's virtual joysticks: the first scan and the player slots, the keyboard's place, the
// snapshots and focus, the chord and the late pad of the test switches, rumble, Steam's duplicate pads, and the
// input start that sets OLVANE_USB_PADS.
#include "input_host.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "app_os.h"
#include "olvane_settings.h"
#include "pc_input.h"
#include "pc_settings_catalog.h"

namespace {

std::atomic<int> g_pad_slot_need{0};

} // namespace

// The app defines it; these tests stand in for the app and remember the largest count asked for.
extern "C" void xbox_UsbSetPadCount(int count) {
    if (count > g_pad_slot_need.load())
        g_pad_slot_need.store(count);
}

namespace {

// SDL keeps hints and the main thread's error text until it quits.
struct SdlQuit : ::testing::Environment {
    void TearDown() override { SDL_Quit(); }
};
::testing::Environment *const g_sdl_quit = ::testing::AddGlobalTestEnvironment(new SdlQuit);

bool wait_until(const std::function<bool()> &done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool has(const std::string &log, const std::string &line) { return log.find(line) != std::string::npos; }

std::string slot_name(int slot, int *kind) {
    char name[64] = "untouched";
    *kind = xbox_HostInputSlotInfo(slot, name, sizeof name);
    return name;
}

// Every case starts the host itself, reads its log, and stops it, so no case sees another's pads.
class InputHost : public ::testing::Test {
protected:
    InputHostConfig cfg;
    void SetUp() override {
        app::os::unset_env("OLVANE_INPUT_POLL_MS");
        xbox_HostInputDefaults(&cfg);
        cfg.no_pads = 1; // only the virtual test pads, whatever this machine has plugged in
        cfg.rumble_on_connect = 0;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        xbox_HostInputStop();
        testing::internal::GetCapturedStderr();
    }
    // Everything logged since the last call (the host logs from its own thread too).
    std::string log() {
        std::string text = testing::internal::GetCapturedStderr();
        all += text;
        testing::internal::CaptureStderr();
        return all;
    }
    std::string all;
};

// ---- first scan and slots -------------------------------------------------------------------------------------------

TEST_F(InputHost, OnePadAndTheKeyboardAfterIt) {
    cfg.virtual_pads = 1;
    ASSERT_EQ(xbox_HostInputStart(&cfg), 1);
    EXPECT_EQ(xbox_HostInputPlayerCount(), 2);
    int kind;
    EXPECT_EQ(slot_name(0, &kind), "Virtual test pad");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(slot_name(1, &kind), "Keyboard and mouse");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(slot_name(2, &kind), "");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(slot_name(4, &kind), "untouched");
    EXPECT_EQ(kind, 0);

    // Started twice: the same count and still one reader.
    EXPECT_EQ(xbox_HostInputStart(&cfg), 1);
    std::string text = log();
    EXPECT_TRUE(has(text, "[INPUT] Virtual test pad is player 1\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] 1 pad(s) found (SDL); keyboard its own player; 2 player(s)\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] poll deadline 2 ms; guest-consumed edges off\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] keyboard and mouse are player 2\n")) << text;
    EXPECT_EQ(text.find("pad(s) found"), text.rfind("pad(s) found")) << text;

    // At rest, triggers released: SDL's centred Y axes (0) flip to -1, a hair down that the dead zone removes.
    InputRaw raw;
    InputRaw rest{};
    rest.ly = rest.ry = -1;
    rest.src[INPUT_SRC_LSTICK_DOWN] = rest.src[INPUT_SRC_RSTICK_DOWN] = 1;
    EXPECT_TRUE(wait_until([&] { return xbox_HostInputRawPad(0, &raw) == 1 && raw.ly == -1; }, 1000));
    EXPECT_EQ(0, std::memcmp(&raw, &rest, sizeof raw));
    EXPECT_EQ(xbox_HostInputRawPad(1, &raw), 0) << "the keyboard's slot has no pad";
    EXPECT_EQ(xbox_HostInputRawPad(0, nullptr), 0);

    xbox_HostInputStop();
    xbox_HostInputStop();
    EXPECT_EQ(xbox_HostInputRawPad(0, &raw), 0);
    EXPECT_EQ(slot_name(0, &kind), "untouched");
    text = log();
    EXPECT_TRUE(has(text, "[INPUT] Virtual test pad removed from player 1\n")) << text;
}

TEST_F(InputHost, KeyboardPlacesAndPlayerCounts) {
    struct Case {
        int keyboard, pads, players;
        int count;
        int kinds[4];
        const char *first; // slot 0's name
    } cases[] = {
        {INPUT_HOST_KEYBOARD_AUTO, 0, 0, 1, {2, 0, 0, 0}, "Keyboard and mouse"},
        {INPUT_HOST_KEYBOARD_AUTO, 4, 0, 4, {3, 1, 1, 1}, "Virtual test pad + keyboard"},
        {INPUT_HOST_KEYBOARD_SLOT1, 2, 0, 3, {2, 1, 1, 0}, "Keyboard and mouse"},
        {INPUT_HOST_KEYBOARD_SLOT3, 1, 0, 3, {1, 0, 2, 0}, "Virtual test pad"},
        {INPUT_HOST_KEYBOARD_OFF, 2, 0, 2, {1, 1, 0, 0}, "Virtual test pad"},
        {INPUT_HOST_KEYBOARD_OFF, 0, 0, 1, {0, 0, 0, 0}, ""},
        {INPUT_HOST_KEYBOARD_MERGE, 1, 3, 3, {3, 0, 0, 0}, "Virtual test pad + keyboard"},
        {INPUT_HOST_KEYBOARD_MERGE, 0, 0, 1, {2, 0, 0, 0}, "Keyboard and mouse"},
    };
    for (const Case &c : cases) {
        std::string label = "keyboard " + std::to_string(c.keyboard) + ", " + std::to_string(c.pads) + " pad(s)";
        cfg.keyboard = c.keyboard;
        cfg.virtual_pads = c.pads;
        cfg.players = c.players;
        EXPECT_EQ(xbox_HostInputStart(&cfg), c.pads) << label;
        EXPECT_EQ(xbox_HostInputPlayerCount(), c.count) << label;
        for (int slot = 0; slot < 4; ++slot) {
            int kind;
            std::string name = slot_name(slot, &kind);
            EXPECT_EQ(kind, c.kinds[slot]) << label << ", slot " << slot;
            if (slot == 0) {
                EXPECT_EQ(name, c.first) << label;
            }
        }
        xbox_HostInputStop();
    }
    std::string text = log();
    EXPECT_TRUE(has(text, "[INPUT] 0 pad(s) found (XInput); keyboard its own player; 1 player(s)\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] 4 pad(s) found (SDL); keyboard merged into player 1; 4 player(s)\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] 2 pad(s) found (SDL); keyboard off; 2 player(s)\n")) << text;
}

TEST_F(InputHost, PollPeriodFromTheEnvironment) {
    for (const char *value : {"1", "3", ""}) {
        app::os::set_env("OLVANE_INPUT_POLL_MS", value);
        xbox_HostInputStart(&cfg);
        xbox_HostInputStop();
    }
    app::os::unset_env("OLVANE_INPUT_POLL_MS");
    std::string text = log();
    size_t one = text.find("[INPUT] poll deadline 1 ms;");
    ASSERT_NE(one, std::string::npos) << text;
    size_t two = text.find("[INPUT] poll deadline 2 ms;", one);
    ASSERT_NE(two, std::string::npos) << text;
    EXPECT_NE(text.find("[INPUT] poll deadline 2 ms;", two + 1), std::string::npos) << text;
}

// ---- snapshots, focus and the test switches ------------------------------------------------------------------------

TEST_F(InputHost, ChordFocusAndTheLatePad) {
    cfg.virtual_pads = 1;
    cfg.virtual_chord_ms = 1;
    cfg.virtual_late_ms = 150;
    cfg.rumble_on_connect = 1;
    g_pad_slot_need.store(0);
    xbox_HostInputOnPadSlot(xbox_UsbSetPadCount);
    ASSERT_EQ(xbox_HostInputStart(&cfg), 1);

    InputRaw raw;
    auto clicks = [&] {
        return xbox_HostInputRawPad(0, &raw) == 1 && raw.src[INPUT_SRC_LEFT_STICK_CLICK] == 32767 &&
               raw.src[INPUT_SRC_RIGHT_STICK_CLICK] == 32767;
    };
    ASSERT_TRUE(wait_until(clicks, 1500)) << "both stick clicks held from the chord's start";
    EXPECT_EQ(raw.src[INPUT_SRC_EAST], 0);

    // Without the window's focus the slot still has its pad, but reads nothing.
    xbox_HostInputFocus(0);
    auto zeroed = [&] { return xbox_HostInputRawPad(0, &raw) == 1 && raw.src[INPUT_SRC_LEFT_STICK_CLICK] == 0; };
    EXPECT_TRUE(wait_until(zeroed, 500));
    xbox_HostInputFocus(1);
    EXPECT_TRUE(wait_until(clicks, 500));

    // The late pad takes the first slot that is neither a pad's nor the keyboard's, and buzzes as it connects.
    int kind = 0;
    ASSERT_TRUE(wait_until([&] { return slot_name(2, &kind) == "Virtual test pad" && kind == 1; }, 2000));
    EXPECT_EQ(xbox_HostInputPlayerCount(), 2) << "the player count is fixed at start";
    EXPECT_EQ(g_pad_slot_need.load(), 3);

    auto east = [&] { return xbox_HostInputRawPad(0, &raw) == 1 && raw.src[INPUT_SRC_EAST] == 32767; };
    ASSERT_TRUE(wait_until(east, 5000)) << "east pressed 3.5 s after the chord's start";
    EXPECT_EQ(raw.src[INPUT_SRC_LEFT_STICK_CLICK], 0);
    EXPECT_TRUE(wait_until([&] { return xbox_HostInputRawPad(0, &raw) == 1 && raw.src[INPUT_SRC_EAST] == 0; }, 1500));

    std::string text = log();
    EXPECT_TRUE(has(text, "[INPUT] a virtual pad was plugged in\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] Virtual test pad is player 3\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] virtual pad 2 rumble: 65535 49152\n")) << text;
    EXPECT_FALSE(has(text, "[INPUT] virtual pad 1 rumble: 65535")) << "a virtual pad there at start does not buzz";
    xbox_HostInputOnPadSlot(nullptr);
}

// Key states are the keyboard player's; a key the window saw go down must not stay down once the window cannot see
// it come up.
TEST_F(InputHost, KeyStatesAreReleasedOnFocusLossAndAtStart) {
    auto down_count = [] {
        int n = 0;
        for (int code = 0; code < INPUT_KEY_COUNT; ++code)
            n += xbox_HostInputKeyDown(code);
        return n;
    };
    auto press_every_key = [] {
        for (int code = 0; code < INPUT_KEY_COUNT; ++code)
            xbox_HostInputKey(code, 1);
    };
    ASSERT_EQ(xbox_HostInputStart(&cfg), 0);
    press_every_key();
    const int outside[] = {-1, INPUT_KEY_COUNT, 0x10000};
    for (int code : outside)
        xbox_HostInputKey(code, 1);
    EXPECT_EQ(down_count(), INPUT_KEY_COUNT);
    for (int code : outside)
        EXPECT_EQ(xbox_HostInputKeyDown(code), 0) << code;
    xbox_HostInputKey(0x41, 0);
    EXPECT_EQ(xbox_HostInputKeyDown(0x41), 0);
    EXPECT_EQ(down_count(), INPUT_KEY_COUNT - 1);

    xbox_HostInputFocus(1);
    EXPECT_EQ(down_count(), INPUT_KEY_COUNT - 1) << "gaining the focus keeps what is held";
    xbox_HostInputFocus(0);
    EXPECT_EQ(down_count(), 0);
    xbox_HostInputFocus(1);

    // Keys recorded while the host is stopped do not survive its start.
    xbox_HostInputStop();
    press_every_key();
    ASSERT_EQ(xbox_HostInputStart(&cfg), 0);
    EXPECT_EQ(down_count(), 0);
}

// A window that lost the focus before the host started does not keep the host from reading: each start reads.
TEST_F(InputHost, StartReadsWhateverTheFocusWasBefore) {
    cfg.virtual_pads = 1;
    xbox_HostInputFocus(0);
    ASSERT_EQ(xbox_HostInputStart(&cfg), 1);
    InputRaw raw;
    // At rest a live read is not all zero: SDL's centred Y axis reads a hair down (-1).
    EXPECT_TRUE(wait_until([&] { return xbox_HostInputRawPad(0, &raw) == 1 && raw.ly == -1; }, 1000));
}

// ---- rumble ---------------------------------------------------------------------------------------------------------

TEST_F(InputHost, RumbleTestStrengthsAndItsOffCases) {
    cfg.virtual_pads = 1;
    cfg.rumble_percent = 50;
    ASSERT_EQ(xbox_HostInputStart(&cfg), 1);
    xbox_HostInputRumbleTest(0);
    xbox_HostInputRumbleTest(1); // the keyboard: nothing to buzz
    xbox_HostInputRumbleTest(7);
    // Read once, after the buzz: swapping the capture while the reader writes could lose a line.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::string text = log();
    EXPECT_TRUE(has(text, "[INPUT] virtual pad 1 rumble: 0 0\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] rumble 32767 24576 on player 1 (Virtual test pad): sent\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] virtual pad 1 rumble: 32767 24576\n")) << text;
    xbox_HostInputStop();

    // Without the window's focus, or with rumble off, nothing reaches the pad.
    for (int percent : {100, 0}) {
        all.clear();
        cfg.rumble_percent = percent;
        ASSERT_EQ(xbox_HostInputStart(&cfg), 1);
        if (percent)
            xbox_HostInputFocus(0);
        xbox_HostInputRumbleTest(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the test's 400 ms
        xbox_HostInputFocus(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        xbox_HostInputStop();
        text = log();
        EXPECT_FALSE(has(text, "rumble: ")) << percent << "%: " << text;
    }
}

// ---- Steam ----------------------------------------------------------------------------------------------------------

SDL_JoystickID attach(const char *name, Uint16 vendor) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.vendor_id = vendor;
    desc.product_id = 0x1205;
    desc.name = name;
    return SDL_AttachVirtualJoystick(&desc);
}

// Pads the host takes for physical ones: attached here, before the host starts, with the names and vendors given.
TEST_F(InputHost, SteamDuplicatesAndValvePadsMovingUp) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
    SDL_JoystickID plain = attach("Arcade pad", 0x045E);
    SDL_JoystickID deck = attach("Steam Deck", 0x28DE);
    SDL_JoystickID steam = attach("Steam Virtual Gamepad", 0x28DE);
    ASSERT_TRUE(plain && deck && steam) << SDL_GetError();
    cfg.no_pads = 0;
    cfg.keyboard = INPUT_HOST_KEYBOARD_OFF;
    int found = xbox_HostInputStart(&cfg);
    int kind;
    EXPECT_EQ(slot_name(0, &kind), "Arcade pad");
    EXPECT_EQ(slot_name(1, &kind), "Steam Virtual Gamepad");
    EXPECT_EQ(found, 2) << "the Deck's own pad is hidden behind Steam's";
    std::string text = log();
    EXPECT_TRUE(has(text, "[INPUT] Steam Deck ignored: Steam's virtual gamepad stands for it\n")) << text;

    // Steam's pad leaves: the pad it stood for comes back in the first free slot.
    SDL_DetachVirtualJoystick(steam);
    EXPECT_TRUE(wait_until([&] { return slot_name(1, &kind) == "Steam Deck"; }, 2000)) << log();

    // A player-1 pad leaves: nobody else is renumbered except a Valve pad, which moves up.
    SDL_DetachVirtualJoystick(plain);
    EXPECT_TRUE(wait_until([&] { return slot_name(0, &kind) == "Steam Deck"; }, 2000)) << log();
    EXPECT_EQ(slot_name(1, &kind), "");
    text = log();
    EXPECT_TRUE(has(text, "[INPUT] Arcade pad removed from player 1\n")) << text;
    EXPECT_TRUE(has(text, "[INPUT] Steam Deck is player 1\n")) << text;

    xbox_HostInputStop();
    SDL_DetachVirtualJoystick(deck);
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

// A fifth pad finds every player taken; it keeps no slot, even once a player's pad has left.
TEST_F(InputHost, FifthPadStaysWithoutASlot) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
    SDL_JoystickID first = attach("Arcade pad", 0x045E);
    ASSERT_TRUE(first) << SDL_GetError();
    cfg.no_pads = 0;
    cfg.virtual_pads = 4;
    EXPECT_EQ(xbox_HostInputStart(&cfg), 5);
    EXPECT_EQ(xbox_HostInputPlayerCount(), 4);
    int kind;
    EXPECT_EQ(slot_name(0, &kind), "Arcade pad + keyboard");
    EXPECT_EQ(kind, 3);
    SDL_DetachVirtualJoystick(first);
    EXPECT_TRUE(wait_until([&] { return xbox_HostInputSlotInfo(0, nullptr, 0) == 2; }, 2000))
        << "the keyboard alone is player 1 now";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(slot_name(0, &kind), "Keyboard and mouse");
    xbox_HostInputStop();
    std::string text = log();
    EXPECT_EQ(text.find("is player 1\n", text.find("Arcade pad removed from player 1")), std::string::npos) << text;
    EXPECT_TRUE(has(text, "[INPUT] Virtual test pad ignored: all four players have a device\n")) << text;
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

// Without SDL the pads are XInput's: none on Linux, none plugged in on a test machine.
TEST_F(InputHost, XInputWhenSdlIsNotChosen) {
    cfg.use_sdl = 0;
    cfg.no_pads = 0;
    EXPECT_EQ(xbox_HostInputStart(&cfg), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a pass or two, with the first rescan
    EXPECT_EQ(xbox_HostInputPlayerCount(), 1);
    xbox_HostInputStop();
    EXPECT_TRUE(has(log(), "[INPUT] 0 pad(s) found (XInput); keyboard its own player; 1 player(s)\n")) << all;
}

// ---- the input start ------------------------------------------------------------------------------------------------

class InputStart : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name : {"OLVANE_USB_PADS", "OLVANE_SETTINGS", "OLVANE_INPUT_HOST", "OLVANE_PAD_SCRIPT"})
            app::os::unset_env(name);
        app::os::set_env("OLVANE_INPUT_NO_PADS", "1");
        testing::internal::CaptureStderr();
        pc_settings_open("");
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        pc_input_stop();
        for (const char *name : {"OLVANE_USB_PADS", "OLVANE_INPUT_NO_PADS", "OLVANE_INPUT_VIRTUAL_PADS"})
            app::os::unset_env(name);
    }
};

TEST_F(InputStart, PlayerCountIntoTheEnvironment) {
    app::os::set_env("OLVANE_INPUT_VIRTUAL_PADS", "1");
    testing::internal::CaptureStderr();
    pc_input_start();
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(text, "[INPUT] 1 pad(s), 2 controller(s) on the hub\n")) << text;
    const char *usb = std::getenv("OLVANE_USB_PADS");
    ASSERT_NE(usb, nullptr);
    EXPECT_STREQ(usb, "2");
    int kind;
    EXPECT_EQ(slot_name(1, &kind), "Keyboard and mouse");

    // The window's focus: losing it releases every key and zeroes the pads' snapshots (the slot keeps its pad);
    // gaining it keeps the keys as they are and reads the pads again.
    InputRaw raw;
    auto live = [&] { return xbox_HostInputRawPad(0, &raw) == 1 && raw.ly == -1; }; // SDL's centred Y reads -1
    ASSERT_TRUE(wait_until(live, 1000));
    for (int code = 0; code < INPUT_KEY_COUNT; ++code)
        xbox_HostInputKey(code, 1);
    pc_input_set_focus(1);
    int held = 0;
    for (int code = 0; code < INPUT_KEY_COUNT; ++code)
        held += xbox_HostInputKeyDown(code);
    EXPECT_EQ(held, INPUT_KEY_COUNT);
    pc_input_set_focus(0);
    for (int code = 0; code < INPUT_KEY_COUNT; ++code)
        EXPECT_EQ(xbox_HostInputKeyDown(code), 0) << code;
    InputRaw zero{};
    EXPECT_TRUE(wait_until(
        [&] { return xbox_HostInputRawPad(0, &raw) == 1 && std::memcmp(&raw, &zero, sizeof raw) == 0; }, 1000))
        << "a pad read without the window's focus reads nothing";
    pc_input_set_focus(1);
    EXPECT_TRUE(wait_until(live, 1000));

    // The stop ends the host once.
    pc_input_stop();
    pc_input_stop();
    EXPECT_EQ(slot_name(0, &kind), "untouched");
}

TEST_F(InputStart, UsbPadsRaiseTheCountAndStay) {
    app::os::set_env("OLVANE_USB_PADS", "3");
    testing::internal::CaptureStderr();
    pc_input_start();
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(text, "[INPUT] 0 pad(s), 3 controller(s) on the hub\n")) << text;
    EXPECT_EQ(xbox_HostInputPlayerCount(), 3);
    EXPECT_STREQ(std::getenv("OLVANE_USB_PADS"), "3");
}

} // namespace
