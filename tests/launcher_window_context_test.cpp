// The UI context without a window: the theme and its scale, the frame clock, events into the library, the binding
// capture with its save, the pad capture's look, UI targets and the shared widgets, over a settings file of its own.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_os.h"
#include "env_scope.h"
#include "font_faces.h"
#include "input_host.h"
#include "pad_capture.h"
#include "pc_settings_catalog.h"
#include "pc_ui.h"
#include "pc_ui_model.h"
#include "test_support.h"

namespace {

std::string text_of(const char *section, const char *key) {
    char buf[OLVANE_SETTING_TEXT_MAX];
    return olvane_settings_get_text(section, key, buf, sizeof buf, "<none>");
}

SDL_Event key_down(SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.scancode = code;
    e.key.down = true;
    e.key.repeat = repeat;
    return e;
}

SDL_Event mouse_down(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    e.button.button = button;
    e.button.down = true;
    return e;
}

SDL_Event wheel(float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.y = y;
    return e;
}

void wait_until_armed() { std::this_thread::sleep_for(std::chrono::milliseconds(270)); }

bool colour_is(const ImVec4 &c, float r, float g, float b, float a) {
    return std::abs(c.x - r) < 1e-4f && std::abs(c.y - g) < 1e-4f && std::abs(c.z - b) < 1e-4f &&
           std::abs(c.w - a) < 1e-4f;
}

class UiContext : public testing::Test {
protected:
    // The settings file the context's saves go to; a case that removes it sees whether a save came.
    olvane_test::TempDir folder;
    std::filesystem::path settings = folder.path / "settings.ini";

    void SetUp() override {
        ASSERT_EQ(pc_settings_open(settings.u8string().c_str()), 0);
        ui_lock();
        ui_context_begin(nullptr);
        // No renderer here: the atlas's textures are simply never uploaded.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    }
    void TearDown() override {
        ui_context_end();
        ui_unlock();
    }
    // One frame of the library around `draw`.
    template <typename F> void frame(F &&draw, float width = 800, float height = 600) {
        ui_sdl_frame(width, height, 1);
        ImGui::NewFrame();
        draw();
        ImGui::Render();
    }
};

// ---- Frame clock (first in the file: the previous frame time lives for the process) --------------------------------

TEST_F(UiContext, FrameTimeStartsAt60HzAndIsHeldBetweenBounds) {
    ui_sdl_frame(640, 480, 2);
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 1.0f / 60.0f);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 640);
    EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.y, 2);
    ui_sdl_frame(640, 480, 1);
    EXPECT_GE(ImGui::GetIO().DeltaTime, 0.0001f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ui_sdl_frame(640, 480, 1);
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 0.25f);
}

// ---- Context and theme ----------------------------------------------------------------------------------------------

TEST_F(UiContext, OpensWithTheThemeNoFilesAndNavigationOn) {
    const ImGuiIO &io = ImGui::GetIO();
    EXPECT_EQ(io.IniFilename, nullptr);
    EXPECT_EQ(io.LogFilename, nullptr);
    EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard);
    EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NavEnableGamepad);
    EXPECT_FALSE(io.Fonts->Fonts.empty()); // the built-in face when no system face is there

    const ImGuiStyle &style = ImGui::GetStyle();
    EXPECT_EQ(style.WindowPadding.x, 22);
    EXPECT_EQ(style.WindowPadding.y, 18);
    EXPECT_EQ(style.FramePadding.x, 12);
    EXPECT_EQ(style.WindowRounding, 0);
    EXPECT_EQ(style.ChildRounding, 5);
    EXPECT_EQ(style.FontScaleMain, 1);
    const ImVec4 gold = pcui::gold();
    EXPECT_TRUE(colour_is(gold, 214 / 255.0f, 173 / 255.0f, 82 / 255.0f, 1));
    struct Colour {
        ImGuiCol slot;
        ImVec4 want;
    };
    const Colour colours[] = {
        {ImGuiCol_Text, {0.914f, 0.875f, 0.784f, 1}},
        {ImGuiCol_WindowBg, {0.086f, 0.082f, 0.075f, 1}},
        {ImGuiCol_ChildBg, {0.141f, 0.129f, 0.118f, 1}},
        {ImGuiCol_Tab, {0.16f, 0.14f, 0.12f, 1}},
        {ImGuiCol_Header, {0.36f, 0.16f, 0.13f, 1}},
        {ImGuiCol_ButtonHovered, {0.30f, 0.25f, 0.19f, 1}},
        {ImGuiCol_TabSelected, {141 / 255.0f, 45 / 255.0f, 42 / 255.0f, 1}},
        {ImGuiCol_CheckMark, gold},
        {ImGuiCol_NavCursor, gold},
        {ImGuiCol_TabDimmedSelectedOverline, gold},
        {ImGuiCol_TextSelectedBg, {0.84f, 0.68f, 0.32f, 0.35f}},
    };
    for (const Colour &c : colours) {
        SCOPED_TRACE(ImGui::GetStyleColorName(c.slot));
        EXPECT_TRUE(colour_is(style.Colors[c.slot], c.want.x, c.want.y, c.want.z, c.want.w));
    }
}

// The context records where the settings that take effect at the next start stood when it opened: a change of one is
// named for the footer until the context closes.
TEST_F(UiContext, RecordsTheStartValuesWhileOpen) {
    EXPECT_TRUE(pcui::restart_names().empty());
    ASSERT_GE(olvane_settings_set("textures", "cache_mb", 512), 0);
    const std::vector<std::string> names = pcui::restart_names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], pcui::friendly("textures", "cache_mb"));
    ui_context_end();
    EXPECT_TRUE(pcui::restart_names().empty());
    ui_context_begin(nullptr); // what TearDown closes
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    EXPECT_TRUE(pcui::restart_names().empty()) << "the new context starts from the values as they are now";
}

TEST_F(UiContext, ScaleSettingRestylesOnceAndOnlyWhenItChanges) {
    ASSERT_EQ(olvane_settings_set("ui", "scale", 150), 1);
    ui_apply_scale(nullptr);
    ImGuiStyle &style = ImGui::GetStyle();
    EXPECT_FLOAT_EQ(style.FontScaleMain, 1.5f);
    EXPECT_FLOAT_EQ(style.WindowPadding.x, 33);
    EXPECT_FLOAT_EQ(style.FramePadding.y, 15);
    // The same scale again keeps the style as it is (a marker colour survives).
    style.Colors[ImGuiCol_Text] = ImVec4(1, 0, 1, 1);
    ui_apply_scale(nullptr);
    EXPECT_TRUE(colour_is(style.Colors[ImGuiCol_Text], 1, 0, 1, 1));
    ASSERT_EQ(olvane_settings_set("ui", "scale", 100), 1);
    ui_apply_scale(nullptr);
    EXPECT_FLOAT_EQ(style.FontScaleMain, 1.0f);
    EXPECT_TRUE(colour_is(style.Colors[ImGuiCol_Text], 0.914f, 0.875f, 0.784f, 1));
}

TEST_F(UiContext, LockIsReentrantForItsHolderAndExcludesOthers) {
    ui_lock(); // the fixture holds it already
    ui_lock();
    ui_unlock();
    ui_unlock();
    bool other_got_it = false;
    std::thread other([&] {
        ui_lock();
        other_got_it = true;
        ui_unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(other_got_it); // still held once by this thread
    ui_unlock();
    other.join();
    EXPECT_TRUE(other_got_it);
    ui_lock();
}

// ---- Events ---------------------------------------------------------------------------------------------------------

TEST_F(UiContext, EventsReachTheLibrary) {
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    EXPECT_TRUE(ui_sdl_event(&motion, 2, 3));
    SDL_Event a = key_down(SDL_SCANCODE_A);
    a.key.mod = SDL_KMOD_LSHIFT;
    EXPECT_TRUE(ui_sdl_event(&a, 1, 1));
    SDL_Event unknown = key_down(SDL_SCANCODE_F13); // not in the table: the modifiers alone
    unknown.key.mod = SDL_KMOD_RSHIFT;
    EXPECT_TRUE(ui_sdl_event(&unknown, 1, 1));
    SDL_Event other{};
    other.type = SDL_EVENT_WINDOW_MOVED;
    EXPECT_FALSE(ui_sdl_event(&other, 1, 1));
    frame([] {
        EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, 20);
        EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.y, 60);
        EXPECT_TRUE(ImGui::IsKeyDown(ImGuiKey_A));
        EXPECT_TRUE(ImGui::GetIO().KeyShift);
    });
    SDL_Event leave{};
    leave.type = SDL_EVENT_WINDOW_MOUSE_LEAVE;
    EXPECT_TRUE(ui_sdl_event(&leave, 1, 1));
    frame([] { EXPECT_FALSE(ImGui::IsMousePosValid()); });
    // A notch to the right scrolls right: the library counts that direction as negative.
    SDL_Event notch{};
    notch.type = SDL_EVENT_MOUSE_WHEEL;
    notch.wheel.x = 1;
    notch.wheel.y = 2;
    EXPECT_TRUE(ui_sdl_event(&notch, 1, 1));
    frame([] {
        EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheelH, -1);
        EXPECT_FLOAT_EQ(ImGui::GetIO().MouseWheel, 2);
    });
}

TEST_F(UiContext, PadsOfAHostThatIsNotRunningLeaveNavigationAlone) {
    ui_feed_gamepad();
    frame([] {
        EXPECT_TRUE(ImGui::GetIO().BackendFlags & ImGuiBackendFlags_HasGamepad);
        EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_GamepadFaceDown));
    });
}

// ---- Pads to navigation ---------------------------------------------------------------------------------------------

// A pad the test holds: an SDL virtual gamepad that the input host reads like a physical one.
struct TestPad {
    SDL_JoystickID id = 0;
    SDL_Joystick *joystick = nullptr;
    TestPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "Test pad";
        id = SDL_AttachVirtualJoystick(&desc);
        joystick = id ? SDL_OpenJoystick(id) : nullptr;
        release();
    }
    ~TestPad() {
        if (joystick)
            SDL_CloseJoystick(joystick);
        if (id)
            SDL_DetachVirtualJoystick(id);
    }
    TestPad(const TestPad &) = delete;
    TestPad &operator=(const TestPad &) = delete;
    void button(SDL_GamepadButton b, bool down = true) { SDL_SetJoystickVirtualButton(joystick, b, down); }
    void axis(SDL_GamepadAxis a, int value) { SDL_SetJoystickVirtualAxis(joystick, a, static_cast<Sint16>(value)); }
    // A trigger's axis spans the whole range: its lowest value is the trigger released.
    void trigger(SDL_GamepadAxis a, float travel) { axis(a, static_cast<int>(-32768 + travel * 65535)); }
    void release() {
        for (int b = 0; b < SDL_GAMEPAD_BUTTON_COUNT; ++b)
            button(static_cast<SDL_GamepadButton>(b), false);
        for (int a = 0; a < SDL_GAMEPAD_AXIS_COUNT; ++a)
            axis(static_cast<SDL_GamepadAxis>(a), 0);
        trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0);
        trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0);
    }
};

// Every gamepad key of the library, from Start to the right stick's right direction.
std::vector<ImGuiKey> gamepad_keys() {
    std::vector<ImGuiKey> keys;
    for (int k = ImGuiKey_GamepadStart; k <= ImGuiKey_GamepadRStickRight; ++k)
        keys.push_back(static_cast<ImGuiKey>(k));
    return keys;
}

// The input host reads the test's pads (no keyboard player, so the first pad is slot 0).
class UiPads : public UiContext {
protected:
    bool sdl = false;
    void SetUp() override {
        UiContext::SetUp();
        sdl = SDL_InitSubSystem(SDL_INIT_GAMEPAD);
        ASSERT_TRUE(sdl) << SDL_GetError();
    }
    void TearDown() override {
        xbox_HostInputStop();
        UiContext::TearDown();
        if (sdl)
            SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }
    void start_host(int pads) {
        InputHostConfig cfg;
        xbox_HostInputDefaults(&cfg);
        cfg.keyboard = INPUT_HOST_KEYBOARD_OFF;
        cfg.rumble_on_connect = 0;
        testing::internal::CaptureStderr();
        const int found = xbox_HostInputStart(&cfg);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(found, pads);
    }
    // Waits until the host has read what the pad in `slot` now holds.
    template <typename F> static bool read_until(int slot, F &&holds) {
        for (int waited = 0; waited < 2000; waited += 5) {
            InputRaw raw;
            if (xbox_HostInputRawPad(slot, &raw) == 1 && holds(raw))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // `source` at `value`; a value of -1 is any but 0.
    static bool read(int slot, int source, int value) {
        return read_until(
            slot, [&](const InputRaw &raw) { return value < 0 ? raw.src[source] != 0 : raw.src[source] == value; });
    }
    // Everything released: SDL's centred Y axes read a hair down (-1).
    static bool at_rest(int slot) {
        InputRaw rest{};
        rest.ly = rest.ry = -1;
        rest.src[INPUT_SRC_LSTICK_DOWN] = rest.src[INPUT_SRC_RSTICK_DOWN] = 1;
        return read_until(slot, [&](const InputRaw &raw) { return std::memcmp(&raw, &rest, sizeof raw) == 0; });
    }
    // One frame fed from the pads; the gamepad keys held down in it and their analog values.
    std::vector<std::pair<ImGuiKey, float>> fed_keys() {
        ui_feed_gamepad();
        std::vector<std::pair<ImGuiKey, float>> down;
        frame([&] {
            for (ImGuiKey key : gamepad_keys()) {
                const float analog = ImGui::GetKeyData(key)->AnalogValue;
                if (ImGui::IsKeyDown(key))
                    down.emplace_back(key, analog);
                else
                    EXPECT_EQ(analog, 0.0f) << ImGui::GetKeyName(key);
            }
        });
        return down;
    }
};

TEST_F(UiPads, EachPadControlNavigatesAsItsKeyAndAnalogOnesPastAQuarterOfTheirTravel) {
    TestPad pad;
    ASSERT_TRUE(pad.joystick) << SDL_GetError();
    start_host(1);
    using P = TestPad;
    struct Case {
        const char *what;
        void (*press)(P &);
        int source, value; // what the host reads once the press has reached it
        ImGuiKey key;      // ImGuiKey_None: no key down
        float analog;
    } cases[] = {
        {"d-pad up", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_DPAD_UP); }, INPUT_SRC_DPAD_UP, 32767,
         ImGuiKey_GamepadDpadUp, 1},
        {"d-pad down", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_DPAD_DOWN); }, INPUT_SRC_DPAD_DOWN, 32767,
         ImGuiKey_GamepadDpadDown, 1},
        {"d-pad left", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_DPAD_LEFT); }, INPUT_SRC_DPAD_LEFT, 32767,
         ImGuiKey_GamepadDpadLeft, 1},
        {"d-pad right", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_DPAD_RIGHT); }, INPUT_SRC_DPAD_RIGHT, 32767,
         ImGuiKey_GamepadDpadRight, 1},
        {"south accepts", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_SOUTH); }, INPUT_SRC_SOUTH, 32767,
         ImGuiKey_GamepadFaceDown, 1},
        {"east goes back", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_EAST); }, INPUT_SRC_EAST, 32767,
         ImGuiKey_GamepadFaceRight, 1},
        {"west", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_WEST); }, INPUT_SRC_WEST, 32767, ImGuiKey_GamepadFaceLeft, 1},
        {"north", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_NORTH); }, INPUT_SRC_NORTH, 32767, ImGuiKey_GamepadFaceUp, 1},
        {"left shoulder", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER); }, INPUT_SRC_LEFT_SHOULDER, 32767,
         ImGuiKey_GamepadL1, 1},
        {"right shoulder", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER); }, INPUT_SRC_RIGHT_SHOULDER, 32767,
         ImGuiKey_GamepadR1, 1},
        {"start", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_START); }, INPUT_SRC_START, 32767, ImGuiKey_GamepadStart, 1},
        {"back", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_BACK); }, INPUT_SRC_BACK, 32767, ImGuiKey_GamepadBack, 1},
        // Sticks: a quarter of the travel is 8191.75 of 32767.
        {"left stick right, a quarter", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_LEFTX, 8191); }, INPUT_SRC_LSTICK_RIGHT,
         8191, ImGuiKey_None, 0},
        {"left stick right, past a quarter", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_LEFTX, 8192); }, INPUT_SRC_LSTICK_RIGHT,
         8192, ImGuiKey_GamepadLStickRight, 8192 / 32767.0f},
        {"left stick left, past a quarter", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_LEFTX, -8192); }, INPUT_SRC_LSTICK_LEFT,
         8192, ImGuiKey_GamepadLStickLeft, 8192 / 32767.0f},
        {"left stick up, a quarter", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_LEFTY, -8192); }, INPUT_SRC_LSTICK_UP, 8191,
         ImGuiKey_None, 0}, // SDL's Y points down: -8192 reads as 8191 up
        {"left stick up, all the way", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_LEFTY, -32768); }, INPUT_SRC_LSTICK_UP, 32767,
         ImGuiKey_GamepadLStickUp, 1},
        {"left stick down, past a quarter", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_LEFTY, 16383); }, INPUT_SRC_LSTICK_DOWN,
         16384, ImGuiKey_GamepadLStickDown, 16384 / 32767.0f},
        // Triggers, nearer or farther from the quarter than SDL's rounding of their axes.
        {"left trigger, a fifth", [](P &p) { p.trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.2f); }, INPUT_SRC_LEFT_TRIGGER,
         -1, ImGuiKey_None, 0},
        {"left trigger, a third", [](P &p) { p.trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1 / 3.0f); },
         INPUT_SRC_LEFT_TRIGGER, -1, ImGuiKey_GamepadL2, 1 / 3.0f},
        {"right trigger, all the way", [](P &p) { p.trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1); },
         INPUT_SRC_RIGHT_TRIGGER, 32767, ImGuiKey_GamepadR2, 1},
        // Not fed: the right stick, the stick clicks and the guide button.
        {"right stick", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_RIGHTX, 32767); }, INPUT_SRC_RSTICK_RIGHT, 32767,
         ImGuiKey_None, 0},
        {"right stick up", [](P &p) { p.axis(SDL_GAMEPAD_AXIS_RIGHTY, -32768); }, INPUT_SRC_RSTICK_UP, 32767,
         ImGuiKey_None, 0},
        {"left stick click", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_LEFT_STICK); }, INPUT_SRC_LEFT_STICK_CLICK, 32767,
         ImGuiKey_None, 0},
        {"right stick click", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_RIGHT_STICK); }, INPUT_SRC_RIGHT_STICK_CLICK,
         32767, ImGuiKey_None, 0},
        {"guide", [](P &p) { p.button(SDL_GAMEPAD_BUTTON_GUIDE); }, INPUT_SRC_GUIDE, 32767, ImGuiKey_None, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pad.release();
        ASSERT_TRUE(at_rest(0));
        EXPECT_TRUE(fed_keys().empty()) << "a pad at rest presses nothing";
        c.press(pad);
        ASSERT_TRUE(read(0, c.source, c.value));
        const auto down = fed_keys();
        if (c.key == ImGuiKey_None) {
            EXPECT_TRUE(down.empty()) << ImGui::GetKeyName(down.empty() ? ImGuiKey_None : down[0].first);
            continue;
        }
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].first, c.key) << ImGui::GetKeyName(down[0].first);
        EXPECT_NEAR(down[0].second, c.analog, 0.001f);
    }
}

TEST_F(UiPads, EveryPadCountsAndThePadThatPushesFarthestWins) {
    TestPad first, second;
    ASSERT_TRUE(first.joystick && second.joystick) << SDL_GetError();
    start_host(2);
    first.axis(SDL_GAMEPAD_AXIS_LEFTX, 19660); // 0.6
    second.axis(SDL_GAMEPAD_AXIS_LEFTX, 9830); // 0.3
    second.button(SDL_GAMEPAD_BUTTON_SOUTH);
    ASSERT_TRUE(read(0, INPUT_SRC_LSTICK_RIGHT, 19660) && read(1, INPUT_SRC_LSTICK_RIGHT, 9830) &&
                read(1, INPUT_SRC_SOUTH, 32767));
    const auto down = fed_keys();
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].first, ImGuiKey_GamepadFaceDown);
    EXPECT_EQ(down[1].first, ImGuiKey_GamepadLStickRight);
    EXPECT_NEAR(down[1].second, 19660 / 32767.0f, 0.001f);
}

// The button being learned must not press the menu as well; whatever the pads held is let go.
TEST_F(UiPads, NothingNavigatesWhileAPadButtonIsBeingLearned) {
    TestPad pad;
    ASSERT_TRUE(pad.joystick) << SDL_GetError();
    start_host(1);
    pad.button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    pad.axis(SDL_GAMEPAD_AXIS_LEFTX, 32767);
    pad.trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1);
    ASSERT_TRUE(read(0, INPUT_SRC_DPAD_DOWN, 32767) && read(0, INPUT_SRC_LSTICK_RIGHT, 32767) &&
                read(0, INPUT_SRC_RIGHT_TRIGGER, 32767));
    EXPECT_EQ(fed_keys().size(), 3u);

    ui_capture_start(UI_CAPTURE_PAD, "gamepad", "a", false);
    EXPECT_TRUE(fed_keys().empty());
    pad.button(SDL_GAMEPAD_BUTTON_SOUTH); // the button being learned
    ASSERT_TRUE(read(0, INPUT_SRC_SOUTH, 32767));
    EXPECT_TRUE(fed_keys().empty());
    // A key capture leaves the pads to the menu.
    ui_capture_start(UI_CAPTURE_KEY, "keyboard", "a", true);
    EXPECT_EQ(fed_keys().size(), 4u);
    ui_capture_cancel();
    EXPECT_EQ(fed_keys().size(), 4u);
}

// End to end: the d-pad moves the menu's focus from one button to the next, and south presses it.
TEST_F(UiPads, TheDpadMovesTheFocusAndSouthPressesTheFocusedButton) {
    TestPad pad;
    ASSERT_TRUE(pad.joystick) << SDL_GetError();
    start_host(1);
    ImGuiID first = 0, second = 0;
    bool pressed_second = false;
    auto menu = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Menu");
        if (!first)
            ImGui::SetKeyboardFocusHere();
        ImGui::Button("First");
        first = ImGui::GetItemID();
        pressed_second |= ImGui::Button("Second");
        second = ImGui::GetItemID();
        ImGui::End();
    };
    auto pass = [&] {
        ui_feed_gamepad();
        frame(menu);
    };
    pass();
    pass();
    EXPECT_EQ(ImGui::GetFocusID(), first);
    pad.button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(read(0, INPUT_SRC_DPAD_DOWN, 32767));
    pass();
    pass();
    pad.button(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false);
    ASSERT_TRUE(read(0, INPUT_SRC_DPAD_DOWN, 0));
    pass();
    EXPECT_EQ(ImGui::GetFocusID(), second);
    EXPECT_FALSE(pressed_second);
    pad.button(SDL_GAMEPAD_BUTTON_SOUTH);
    ASSERT_TRUE(read(0, INPUT_SRC_SOUTH, 32767));
    pass();
    pad.button(SDL_GAMEPAD_BUTTON_SOUTH, false);
    ASSERT_TRUE(read(0, INPUT_SRC_SOUTH, 0));
    pass();
    pass();
    EXPECT_TRUE(pressed_second);
}

// ---- Binding capture ------------------------------------------------------------------------------------------------

TEST_F(UiContext, KeyCaptureAppendsUpToFourKeysOnce) {
    struct Case {
        const char *before;
        SDL_Scancode key;
        const char *after;
        bool saved;
    };
    const Case cases[] = {
        {"none", SDL_SCANCODE_K, "K", true},
        {"", SDL_SCANCODE_K, "K", true},
        {"A", SDL_SCANCODE_SPACE, "A, Space", true},
        {"A, Left", SDL_SCANCODE_RETURN, "A, Left, Enter", true},
        {"A, B", SDL_SCANCODE_B, "A, B", false},             // already bound
        {"A, B, C, D", SDL_SCANCODE_E, "A, B, C, D", false}, // a fifth key
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + key");
        ASSERT_GE(olvane_settings_set_text("keyboard", "a", c.before), 0);
        std::filesystem::remove(settings);
        ui_capture_start(UI_CAPTURE_KEY, "keyboard", "a", true);
        EXPECT_TRUE(ui_capturing_for(UI_CAPTURE_KEY, "keyboard", "a"));
        EXPECT_FALSE(ui_capturing_for(UI_CAPTURE_PAD, "keyboard", "a"));
        EXPECT_FALSE(ui_capturing_for(UI_CAPTURE_KEY, "keyboard", "b"));
        wait_until_armed();
        const SDL_Event e = key_down(c.key);
        EXPECT_TRUE(ui_capture_sdl_event(&e));
        EXPECT_FALSE(ui_capturing());
        EXPECT_EQ(text_of("keyboard", "a"), c.after);
        EXPECT_EQ(std::filesystem::exists(settings), c.saved);
    }
}

TEST_F(UiContext, KeyCaptureIgnoresEarlyRepeatedAndReservedKeys) {
    ASSERT_GE(olvane_settings_set_text("keyboard", "a", "none"), 0);
    ui_capture_start(UI_CAPTURE_KEY, "keyboard", "a", true);
    // Before it is armed the click that started it, and keys, do nothing (but are taken).
    SDL_Event early = key_down(SDL_SCANCODE_K);
    EXPECT_TRUE(ui_capture_sdl_event(&early));
    SDL_Event early_wheel = wheel(1);
    EXPECT_TRUE(ui_capture_sdl_event(&early_wheel));
    EXPECT_TRUE(ui_capturing());
    wait_until_armed();
    for (SDL_Scancode reserved : {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_SCANCODE_F11}) {
        SDL_Event e = key_down(reserved);
        EXPECT_TRUE(ui_capture_sdl_event(&e));
    }
    SDL_Event repeated = key_down(SDL_SCANCODE_K, true);
    EXPECT_TRUE(ui_capture_sdl_event(&repeated));
    EXPECT_TRUE(ui_capturing());
    EXPECT_EQ(text_of("keyboard", "a"), "none");
    // Left and right buttons stay the menu's; key-ups and text are swallowed; other events pass.
    SDL_Event left = mouse_down(SDL_BUTTON_LEFT), right = mouse_down(SDL_BUTTON_RIGHT);
    EXPECT_FALSE(ui_capture_sdl_event(&left));
    EXPECT_FALSE(ui_capture_sdl_event(&right));
    SDL_Event up{};
    up.type = SDL_EVENT_KEY_UP;
    EXPECT_TRUE(ui_capture_sdl_event(&up));
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    EXPECT_FALSE(ui_capture_sdl_event(&motion));
    EXPECT_TRUE(ui_capturing());
}

TEST_F(UiContext, EscapeCancelsAtOnceEvenBeforeArming) {
    ASSERT_GE(olvane_settings_set_text("keyboard", "a", "Q"), 0);
    ui_capture_start(UI_CAPTURE_KEY, "keyboard", "a", true);
    SDL_Event esc = key_down(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(ui_capture_sdl_event(&esc));
    EXPECT_FALSE(ui_capturing());
    EXPECT_EQ(text_of("keyboard", "a"), "Q");
    // With no capture nothing is taken.
    SDL_Event k = key_down(SDL_SCANCODE_K);
    EXPECT_FALSE(ui_capture_sdl_event(&k));
}

TEST_F(UiContext, MouseButtonsAndWheelAreCaptured) {
    struct Case {
        SDL_Event event;
        const char *after;
    };
    const Case cases[] = {
        {mouse_down(SDL_BUTTON_MIDDLE), "Mouse3"},
        {mouse_down(SDL_BUTTON_X1), "Mouse4"},
        {mouse_down(SDL_BUTTON_X2), "Mouse5"},
        {wheel(1), "Wheelup"},
        {wheel(-2), "Wheeldown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        ASSERT_GE(olvane_settings_set_text("keyboard", "b", "none"), 0);
        ui_capture_start(UI_CAPTURE_KEY, "keyboard", "b", true);
        wait_until_armed();
        EXPECT_TRUE(ui_capture_sdl_event(&c.event));
        EXPECT_EQ(text_of("keyboard", "b"), c.after);
    }
    // A sideways wheel notch is swallowed and learns nothing.
    ui_capture_start(UI_CAPTURE_KEY, "keyboard", "b", true);
    wait_until_armed();
    SDL_Event sideways{};
    sideways.type = SDL_EVENT_MOUSE_WHEEL;
    sideways.wheel.x = 1;
    EXPECT_TRUE(ui_capture_sdl_event(&sideways));
    EXPECT_TRUE(ui_capturing());
    ui_capture_cancel();
    EXPECT_FALSE(ui_capturing());
}

TEST_F(UiContext, ReplacingCaptureAndDirectCommit) {
    ASSERT_GE(olvane_settings_set_text("ui", "overlay_key", "F10"), 0);
    ui_capture_start(UI_CAPTURE_KEY, "ui", "overlay_key", false);
    capture_commit_key(0x02); // the page's "Right click" button
    EXPECT_EQ(text_of("ui", "overlay_key"), "Mouse2");
    EXPECT_FALSE(ui_capturing());
    // A code without a name keeps the capture going.
    ui_capture_start(UI_CAPTURE_KEY, "ui", "overlay_key", false);
    capture_commit_key(0x07);
    EXPECT_TRUE(ui_capturing());
    EXPECT_EQ(text_of("ui", "overlay_key"), "Mouse2");
    // Closing the context ends any capture.
    ui_context_end();
    EXPECT_FALSE(ui_capturing());
    ui_context_begin(nullptr);
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
}

// ---- Pad capture's look ---------------------------------------------------------------------------------------------

TEST(PadCapture, HeldButtonsCountOnlyAfterReleaseAndEachPadKeepsItsOwnFlags) {
    PadCaptureState state;
    pad_capture_hold_all(&state);
    InputRaw raw[k_pad_capture_slots] = {};
    bool present[k_pad_capture_slots] = {true, true, false, false};
    // Pad 0 holds south from before the start.
    raw[0].src[INPUT_SRC_SOUTH] = 32767;
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), -1);
    // Pad 1 appears idle; pad 0 still holds south. A shared set of flags would have let pad 1's "up" rewrite
    // pad 0's "down", so the held button would count at the next look.
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), -1);
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), -1);
    // Released, then pressed again: now it counts.
    raw[0].src[INPUT_SRC_SOUTH] = 0;
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), -1);
    raw[0].src[INPUT_SRC_SOUTH] = 20000;
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), INPUT_SRC_SOUTH);
}

TEST(PadCapture, PressesBeforeArmingAndHalfPressesDoNotCount) {
    PadCaptureState state;
    pad_capture_hold_all(&state);
    InputRaw raw[k_pad_capture_slots] = {};
    bool present[k_pad_capture_slots] = {false, false, true, false};
    EXPECT_EQ(pad_capture_look(&state, raw, present, false), -1); // everything released
    raw[2].src[INPUT_SRC_RIGHT_TRIGGER] = 16383;                  // under the press point
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), -1);
    raw[2].src[INPUT_SRC_NORTH] = 32767; // pressed while not armed: held from then on
    EXPECT_EQ(pad_capture_look(&state, raw, present, false), -1);
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), -1);
    raw[2].src[INPUT_SRC_RIGHT_TRIGGER] = 16384;
    EXPECT_EQ(pad_capture_look(&state, raw, present, true), INPUT_SRC_RIGHT_TRIGGER);
    // A slot without a pad is never looked at, whatever its snapshot says.
    PadCaptureState fresh;
    pad_capture_hold_all(&fresh);
    InputRaw idle[k_pad_capture_slots] = {};
    bool none[k_pad_capture_slots] = {};
    pad_capture_look(&fresh, idle, none, true);
    idle[0].src[INPUT_SRC_SOUTH] = 32767;
    EXPECT_EQ(pad_capture_look(&fresh, idle, none, true), -1);
}

// ---- UI targets -----------------------------------------------------------------------------------------------------

struct ScopedScript {
    explicit ScopedScript(const char *value) {
        if (value)
            app::os::set_env("OLVANE_LAUNCHER_SCRIPT", value);
        else
            app::os::unset_env("OLVANE_LAUNCHER_SCRIPT");
    }
    ~ScopedScript() { app::os::unset_env("OLVANE_LAUNCHER_SCRIPT"); }
};

TEST_F(UiContext, TargetsAreRecordedOnlyInScriptedRunsAndScrolledIntoView) {
    auto draw = [] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        ui_clear_targets();
        ImGui::Button("Near", ImVec2(100, 40));
        ui_target("Near");
        ImGui::Dummy(ImVec2(10, 2000));
        ImGui::Button("Far", ImVec2(100, 40));
        ui_target("Far");
        ImGui::End();
    };
    float x = 0, y = 0;
    {
        ScopedScript none(nullptr);
        frame(draw, 400, 300);
        EXPECT_FALSE(ui_test_target("Near", &x, &y));
    }
    ScopedScript script("0:quit");
    frame(draw, 400, 300);
    ASSERT_TRUE(ui_test_target("Near", &x, &y));
    const ImGuiStyle &style = ImGui::GetStyle();
    EXPECT_FLOAT_EQ(x, style.WindowPadding.x + 50);
    EXPECT_FLOAT_EQ(y, style.WindowPadding.y + 20);
    // Out of sight: not visible, asked to scroll; drawn again it scrolls; then it is there.
    EXPECT_FALSE(ui_test_target("Far", &x, &y));
    frame(draw, 400, 300);
    frame(draw, 400, 300);
    ASSERT_TRUE(ui_test_target("Far", &x, &y));
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 300);
    EXPECT_FALSE(ui_test_target("Nothing", &x, &y));
}

// ---- Widgets --------------------------------------------------------------------------------------------------------

TEST_F(UiContext, PlayButtonGrowsToItsLabelAndHeadingsFallBackToTheBodyFace) {
    float narrow = 0, wide = 0, label = 0;
    frame([&] {
        ImGui::Begin("w");
        pcui::play_button("GO", ImVec2(100, 40));
        narrow = ImGui::GetItemRectSize().x;
        pcui::play_button("UPDATE GAME NOW AND THEN SOME", ImVec2(100, 40));
        wide = ImGui::GetItemRectSize().x;
        ImGui::PushFont(pcui::display_font(), 30); // the body face where the system has no display face
        label = ImGui::CalcTextSize("UPDATE GAME NOW AND THEN SOME").x;
        ImGui::PopFont();
        const float before = ImGui::GetFontSize();
        pcui::heading("SETTINGS", 24);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, 24);
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), before); // the font is popped
        int value = 5;
        pcui::slider_int("##s", &value, 0, 10);
        pcui::navigation_button("Settings", ImVec2(200, 44));
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 200);
        pcui::brickwork(ImGui::GetCursorScreenPos(), ImVec2(300, 200), 1);
        pcui::poster(ImGui::GetCursorScreenPos(), ImVec2(120, 150), 1); // small: smaller title lines
        ImGui::End();
    });
    EXPECT_FLOAT_EQ(narrow, 100);
    EXPECT_GE(wide, label + 2 * ImGui::GetStyle().FramePadding.x + 30 - 0.5f);
}

TEST_F(UiContext, PosterTitleStaysOnThePaperInTheBodyFace) {
    // The body face stands in for the display face here, and it is wider: "QUILLMAR" must still end on the paper.
    for (const ImVec2 size : {ImVec2(300, 290), ImVec2(200, 290), ImVec2(420, 400)}) {
        float right = 0, paper_right = 0;
        frame(
            [&] {
                ImGui::SetNextWindowPos(ImVec2(0, 0));
                ImGui::SetNextWindowSize(ImVec2(1000, 700));
                ImGui::Begin("hero", nullptr, ImGuiWindowFlags_NoDecoration);
                const ImVec2 start(40, 30);
                paper_right = start.x + size.x;
                const ImDrawList *list = ImGui::GetWindowDrawList();
                const int first = list->VtxBuffer.Size; // the window's own background comes before
                pcui::poster(start, size, 1);
                // Glyphs are the vertices that sample the atlas elsewhere than its white pixel.
                const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
                for (int i = first; i < list->VtxBuffer.Size; ++i) {
                    const ImDrawVert &v = list->VtxBuffer[i];
                    if (v.uv.x != white.x || v.uv.y != white.y)
                        right = std::max(right, v.pos.x);
                }
                ImGui::End();
            },
            1000, 700);
        EXPECT_GT(right, 0) << size.x;
        EXPECT_LE(right, paper_right) << size.x;
    }
}

TEST_F(UiContext, TooltipStaysInsideTheWindow) {
    std::string help;
    for (int i = 0; i < 600; ++i)
        help += "word ";
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.x = 390;
    motion.motion.y = 290;
    ui_sdl_event(&motion, 1, 1);
    ImVec2 pos, size;
    for (int i = 0; i < 40; ++i) { // the tooltip shows after the hover delay
        frame(
            [&] {
                ImGui::SetNextWindowPos(ImVec2(0, 0));
                ImGui::SetNextWindowSize(ImVec2(400, 300));
                ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
                ImGui::SetCursorScreenPos(ImVec2(300, 250));
                ImGui::Button("x", ImVec2(99, 49));
                pcui::item_tooltip(help.c_str());
                ImGui::End();
                if (ImGuiWindow *tip = ImGui::FindWindowByName("##Tooltip_00")) {
                    pos = tip->Pos;
                    size = tip->Size;
                }
            },
            400, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(size.x, 0);
    EXPECT_GE(pos.x, 8);
    EXPECT_LE(pos.x + size.x, 400 - 8 + 0.5f);
    EXPECT_GE(pos.y, 8);
}

} // namespace

// A Windows folder with a letter outside ASCII reaches the program in the system's code page, not UTF-8: the faces
// are then simply absent and the context opens all the same.
TEST(UiContextFonts, WindowsFolderOutsideAsciiLeavesTheBodyFace) {
    if (std::string(OLVANE_EXE_SUFFIX) != ".exe")
        GTEST_SKIP() << "the Windows folder names the faces on Windows only";
    ASSERT_EQ(pc_settings_open(nullptr), 0);
    env_test::ScopedEnv windir("WINDIR", "C:/W\xC3\xADndows"); // "Wíndows"
    ui_lock();
    ui_context_begin(nullptr);
    EXPECT_EQ(pcui::display_font(), nullptr);
    EXPECT_EQ(pcui::navigation_font(), nullptr);
    EXPECT_FALSE(ImGui::GetIO().Fonts->Fonts.empty());
    ui_context_end();
    ui_unlock();
}

namespace {

namespace fs = std::filesystem;

// A fontconfig configuration of its own: the fonts of `folders`, sans-serif meaning DejaVu Sans, a private cache.
fs::path font_config(const fs::path &at, const std::vector<fs::path> &folders) {
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const fs::path &folder : folders)
        text += "  <dir>" + folder.u8string() + "</dir>\n";
    text += "  <cachedir>" + (at / "cache").u8string() +
            "</cachedir>\n"
            "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
            "</fontconfig>\n";
    fs::path file = at / "fonts.conf";
    olvane_test::write_file(file, text);
    return file;
}

} // namespace

// The desktop's faces as fontconfig names them: the sans-serif face for the text, a bold condensed face for the
// headings only where one is installed, a bold face for Home's destinations; the built-in font when there is none.
TEST(UiContextFonts, DesktopFacesThroughFontconfig) {
    if (std::string(OLVANE_EXE_SUFFIX) == ".exe")
        GTEST_SKIP() << "the Windows folder names the faces on Windows";
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    ASSERT_TRUE(fs::is_regular_file(dejavu / "DejaVuSansCondensed-Bold.ttf"))
        << "scripts/deps installs fonts-dejavu-core and fonts-dejavu-extra";
    olvane_test::TempDir dir;
    const fs::path plain = dir.path / "plain";
    fs::create_directories(plain);
    fs::copy_file(dejavu / "DejaVuSans.ttf", plain / "DejaVuSans.ttf");
    struct Case {
        const char *name;
        std::vector<fs::path> folders;
        fs::path body, display, navigation;
        const char *atlas_body;
    } cases[] = {
        {"DejaVu installed",
         {dejavu},
         dejavu / "DejaVuSans.ttf",
         dejavu / "DejaVuSansCondensed-Bold.ttf",
         dejavu / "DejaVuSans-Bold.ttf",
         "DejaVuSans.ttf"},
        // fontconfig answers a bold condensed wish with the plain face: that is no display face.
        {"only a regular face", {plain}, plain / "DejaVuSans.ttf", "", "", "DejaVuSans.ttf"},
        {"no fonts at all", {}, "", "", "", "ProggyClean.ttf"},
    };
    ASSERT_EQ(pc_settings_open(nullptr), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path at = dir.path / c.name;
        fs::create_directories(at);
        env_test::ScopedEnv env;
        env.set("FONTCONFIG_FILE", font_config(at, c.folders).u8string());
        pcui::platform::FontFaces faces = pcui::platform::font_faces();
        EXPECT_EQ(faces.body, c.body.u8string());
        EXPECT_EQ(faces.display, c.display.u8string());
        std::vector<std::string> navigation;
        if (!c.navigation.empty())
            navigation.push_back(c.navigation.u8string());
        EXPECT_EQ(faces.navigation, navigation);

        // The context loads them at the theme's sizes: the body face first in the atlas.
        ui_lock();
        ui_context_begin(nullptr);
        ImFontAtlas *atlas = ImGui::GetIO().Fonts;
        ASSERT_FALSE(atlas->Fonts.empty());
        ASSERT_FALSE(atlas->Fonts[0]->Sources.empty());
        EXPECT_EQ(std::string(atlas->Fonts[0]->Sources[0]->Name), c.atlas_body);
        EXPECT_EQ(atlas->Fonts[0]->Sources[0]->SizePixels, c.body.empty() ? 13.0f : 17.0f);
        ImFont *display = pcui::display_font();
        EXPECT_EQ(display != nullptr, !c.display.empty());
        if (display) {
            EXPECT_EQ(display->Sources[0]->SizePixels, 22.0f);
        }
        EXPECT_EQ(pcui::navigation_font() != nullptr, !c.navigation.empty());
        ui_context_end();
        ui_unlock();
    }
}
