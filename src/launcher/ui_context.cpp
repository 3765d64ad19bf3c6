// The UI context: its lock, its creation with the app's fonts and style, the SDL events, frame size and time and the
// pads turned into the library's input, and the capture that learns a key or pad button for a binding.
//
//   Lock          ui_lock / ui_unlock
//   Context       ui_context_begin / _end, ui_apply_scale
//   Input         ui_sdl_event, ui_sdl_frame, ui_feed_gamepad
//   Capture       start, cancel, key events, commit, pad look
#include "pc_ui.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "ascii_case.h"
#include "font_faces.h"
#include "olvane_settings.h"
#include "pad_capture.h"
#include "pc_input.h"

namespace {

// ---- Lock -----------------------------------------------------------------------------------------------------------

// Never destroyed: SDL's dialog callbacks may still reach it while the process ends.
std::recursive_mutex &ui_mutex() {
    // Built on the first call, which C++ makes thread-safe, so no start-up order matters. It is
    // recursive: a thread that already holds the lock may call ui_lock again, as long as it
    // unlocks as many times.
    static std::recursive_mutex *m = new std::recursive_mutex;
    return *m;
}

// ---- Context state --------------------------------------------------------------------------------------------------

float g_applied_scale = 0;
// The factor ui_apply_scale starts from, before the display's own factor and the user's percentage
// are multiplied in.
const float g_extra_scale = 1.0f;
// Zero means no frame has been timed yet; ui_sdl_frame then assumes a sixtieth of a second.
uint64_t g_previous_frame_ns = 0;

// The one binding being learned. A kind of UI_CAPTURE_NONE means idle, so assigning a
// default-built Capture both resets every field and ends the capture.
struct Capture {
    UiCaptureKind kind = UI_CAPTURE_NONE;
    std::string section;
    std::string key;
    bool append = false;
    uint64_t armed_at = 0; // SDL_GetTicks milliseconds
};
Capture g_capture;

constexpr int k_slots = k_pad_capture_slots;
PadCaptureState g_pad_capture;

constexpr int k_pad_press = k_pad_capture_press;
// Input during the first 250 ms is not bound, so the press that opened the capture does not become
// the answer. A capture started at tick 1000 accepts input from tick 1250.
constexpr uint64_t k_capture_arm_ms = 250;

// The library's clipboard goes through SDL, so text fields copy and paste with the system on every platform.
const char *clipboard_get(ImGuiContext *) {
    // The library gets a bare pointer, so the text must outlive this call; the static string keeps
    // it valid until the next read. SDL's buffer belongs to the caller and is freed once copied.
    static std::string text;
    char *got = SDL_GetClipboardText();
    text = got ? got : "";
    SDL_free(got);
    return text.c_str();
}

void clipboard_set(ImGuiContext *, const char *text) { SDL_SetClipboardText(text ? text : ""); }

// ---- Input ----------------------------------------------------------------------------------------------------------

ImGuiKey key_of(SDL_Scancode code) {
    // Letters, digits 1 to 9 and F1 to F12 run in the same order in both enums, so an offset
    // converts them: SDL_SCANCODE_C is A + 2 and gives ImGuiKey_A + 2.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<ImGuiKey>(ImGuiKey_A + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<ImGuiKey>(ImGuiKey_1 + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<ImGuiKey>(ImGuiKey_F1 + (code - SDL_SCANCODE_F1));
    // Zero needs its own case because SDL places it after 9 while the library places it before 1.
    switch (code) {
    case SDL_SCANCODE_0: return ImGuiKey_0;
    case SDL_SCANCODE_RETURN: return ImGuiKey_Enter;
    case SDL_SCANCODE_KP_ENTER: return ImGuiKey_KeypadEnter;
    case SDL_SCANCODE_ESCAPE: return ImGuiKey_Escape;
    case SDL_SCANCODE_BACKSPACE: return ImGuiKey_Backspace;
    case SDL_SCANCODE_TAB: return ImGuiKey_Tab;
    case SDL_SCANCODE_SPACE: return ImGuiKey_Space;
    case SDL_SCANCODE_MINUS: return ImGuiKey_Minus;
    case SDL_SCANCODE_EQUALS: return ImGuiKey_Equal;
    case SDL_SCANCODE_COMMA: return ImGuiKey_Comma;
    case SDL_SCANCODE_PERIOD: return ImGuiKey_Period;
    case SDL_SCANCODE_SLASH: return ImGuiKey_Slash;
    case SDL_SCANCODE_INSERT: return ImGuiKey_Insert;
    case SDL_SCANCODE_DELETE: return ImGuiKey_Delete;
    case SDL_SCANCODE_HOME: return ImGuiKey_Home;
    case SDL_SCANCODE_END: return ImGuiKey_End;
    case SDL_SCANCODE_PAGEUP: return ImGuiKey_PageUp;
    case SDL_SCANCODE_PAGEDOWN: return ImGuiKey_PageDown;
    case SDL_SCANCODE_LEFT: return ImGuiKey_LeftArrow;
    case SDL_SCANCODE_RIGHT: return ImGuiKey_RightArrow;
    case SDL_SCANCODE_UP: return ImGuiKey_UpArrow;
    case SDL_SCANCODE_DOWN: return ImGuiKey_DownArrow;
    case SDL_SCANCODE_LCTRL: return ImGuiKey_LeftCtrl;
    case SDL_SCANCODE_RCTRL: return ImGuiKey_RightCtrl;
    case SDL_SCANCODE_LSHIFT: return ImGuiKey_LeftShift;
    case SDL_SCANCODE_RSHIFT: return ImGuiKey_RightShift;
    case SDL_SCANCODE_LALT: return ImGuiKey_LeftAlt;
    case SDL_SCANCODE_RALT: return ImGuiKey_RightAlt;
    case SDL_SCANCODE_LGUI: return ImGuiKey_LeftSuper;
    case SDL_SCANCODE_RGUI: return ImGuiKey_RightSuper;
    // ui_sdl_event sends no key event for ImGuiKey_None, though it still reports the modifiers.
    default: return ImGuiKey_None;
    }
}

// Ties a library pad key to an index into InputRaw's src array. An analog entry sends its strength
// too, a digital one only pressed or released.
struct PadKey {
    ImGuiKey key;
    int source;
    bool analog;
};

const PadKey k_pad_keys[] = {
    {ImGuiKey_GamepadDpadUp, INPUT_SRC_DPAD_UP, false},
    {ImGuiKey_GamepadDpadDown, INPUT_SRC_DPAD_DOWN, false},
    {ImGuiKey_GamepadDpadLeft, INPUT_SRC_DPAD_LEFT, false},
    {ImGuiKey_GamepadDpadRight, INPUT_SRC_DPAD_RIGHT, false},
    {ImGuiKey_GamepadFaceDown, INPUT_SRC_SOUTH, false},
    {ImGuiKey_GamepadFaceRight, INPUT_SRC_EAST, false},
    {ImGuiKey_GamepadFaceLeft, INPUT_SRC_WEST, false},
    {ImGuiKey_GamepadFaceUp, INPUT_SRC_NORTH, false},
    {ImGuiKey_GamepadL1, INPUT_SRC_LEFT_SHOULDER, false},
    {ImGuiKey_GamepadR1, INPUT_SRC_RIGHT_SHOULDER, false},
    {ImGuiKey_GamepadStart, INPUT_SRC_START, false},
    {ImGuiKey_GamepadBack, INPUT_SRC_BACK, false},
    {ImGuiKey_GamepadL2, INPUT_SRC_LEFT_TRIGGER, true},
    {ImGuiKey_GamepadR2, INPUT_SRC_RIGHT_TRIGGER, true},
    {ImGuiKey_GamepadLStickUp, INPUT_SRC_LSTICK_UP, true},
    {ImGuiKey_GamepadLStickDown, INPUT_SRC_LSTICK_DOWN, true},
    {ImGuiKey_GamepadLStickLeft, INPUT_SRC_LSTICK_LEFT, true},
    {ImGuiKey_GamepadLStickRight, INPUT_SRC_LSTICK_RIGHT, true},
};

// ---- Capture --------------------------------------------------------------------------------------------------------

void capture_end() { g_capture = Capture{}; }

// Also true while idle, since armed_at is then 0; callers must check the capture kind first.
bool capture_armed() { return SDL_GetTicks() >= g_capture.armed_at; }

// Returns a std::string because the text read may lie in the local buffer, which is gone after the
// return. A missing setting reads as empty.
std::string current_text(const std::string &section, const std::string &key) {
    char buf[OLVANE_SETTING_TEXT_MAX];
    const char *text = olvane_settings_get_text(section.c_str(), key.c_str(), buf, sizeof buf, "");
    return text ? text : "";
}

void capture_store(const std::string &text) {
    // Copied first, because capture_end clears the very fields the store needs. The capture is
    // over before the settings are written and saved.
    const std::string section = g_capture.section, key = g_capture.key;
    capture_end();
    olvane_settings_set_text(section.c_str(), key.c_str(), text.c_str());
    ui_save_settings();
}

} // namespace

// ---- Lock -----------------------------------------------------------------------------------------------------------

extern "C" void ui_lock(void) { ui_mutex().lock(); }

extern "C" void ui_unlock(void) { ui_mutex().unlock(); }

// ---- Context --------------------------------------------------------------------------------------------------------

extern "C" void ui_context_begin(SDL_Window *window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // The status text is a global that outlives a context, so a result left from an earlier one
    // would otherwise show in the new footer.
    pcui::clear_action_status();

    ImGuiIO &io = ImGui::GetIO();
    // With null names the library writes no layout file and no log file of its own.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.ConfigNavCaptureKeyboard = true;
    io.BackendPlatformName = "olvane";
    ImGuiPlatformIO &platform = ImGui::GetPlatformIO();
    platform.Platform_GetClipboardTextFn = clipboard_get;
    platform.Platform_SetClipboardTextFn = clipboard_set;

    // A new context has the default style. The computed scale is always above zero, so a stored
    // zero forces ui_apply_scale below to call the theme.
    g_applied_scale = 0;

    const pcui::platform::FontFaces faces = pcui::platform::font_faces();
    // The body face goes in first because the library uses the atlas's first font as the default.
    pcui::load_face(faces.body, 17.0f);
    // load_face gives null when the file is missing. The fallback must be added before the display
    // and navigation faces, or one of them would be first and become the text font.
    if (io.Fonts->Fonts.empty())
        io.Fonts->AddFontDefault();
    pcui::load_display_font(faces);

    ui_apply_scale(window);
    remember_start_values();
}

extern "C" void ui_context_end(void) {
    // Without a current context there is nothing to destroy, but the capture and start values are
    // still cleared.
    if (ImGui::GetCurrentContext())
        ImGui::DestroyContext();
    capture_end();
    forget_start_values();
}

extern "C" void ui_apply_scale(SDL_Window *window) {
    float scale = g_extra_scale;
    if (window) {
        // SDL's display scale already includes the pixel density, so dividing leaves only the
        // enlargement the desktop asks for: scale 2 at density 2 gives 1, scale 1.5 at density 1
        // gives 1.5. A density or scale of zero leaves the factor out.
        const float density = SDL_GetWindowPixelDensity(window);
        const float factor = density > 0 ? SDL_GetWindowDisplayScale(window) / density : 0;
        if (factor > 0)
            scale *= factor;
    }
    // The setting is a percentage, 100 when absent: a factor of 1.5 with 125 gives 1.875. A zero
    // or negative setting ends in the 1.0 fallback below.
    scale *= olvane_settings_get("ui", "scale", 100) / 100.0f;
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1.0f; // a display that reports no scale must not collapse the style
    // The style is rebuilt only on a change. The theme starts from a fresh style each time, so
    // repeated scaling does not build up.
    if (scale != g_applied_scale) {
        g_applied_scale = scale;
        pcui::theme(scale);
    }
}

// ---- Input ----------------------------------------------------------------------------------------------------------

extern "C" bool ui_sdl_event(const SDL_Event *event, float scale_x, float scale_y) {
    if (!event)
        return false;
    ImGuiIO &io = ImGui::GetIO();
    switch (event->type) {
    case SDL_EVENT_MOUSE_MOTION: io.AddMousePosEvent(event->motion.x * scale_x, event->motion.y * scale_y); return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
        // The position is queued before the button, so the click lands where it happened even if
        // no motion event came first.
        io.AddMousePosEvent(event->button.x * scale_x, event->button.y * scale_y);
        int button = -1;
        if (event->button.button == SDL_BUTTON_LEFT)
            button = 0;
        else if (event->button.button == SDL_BUTTON_RIGHT)
            button = 1;
        else if (event->button.button == SDL_BUTTON_MIDDLE)
            button = 2;
        // Other buttons update only the position, yet the event still counts as handled.
        if (button >= 0)
            io.AddMouseButtonEvent(button, event->type == SDL_EVENT_MOUSE_BUTTON_DOWN);
        return true;
    }
    case SDL_EVENT_MOUSE_WHEEL:
        // SDL counts a notch to the right as positive, the library counts it as negative.
        io.AddMouseWheelEvent(-event->wheel.x, event->wheel.y);
        return true;
    // This position is the library's mark for no mouse, so nothing stays hovered after the pointer
    // leaves.
    case SDL_EVENT_WINDOW_MOUSE_LEAVE: io.AddMousePosEvent(-FLT_MAX, -FLT_MAX); return true;
    case SDL_EVENT_TEXT_INPUT:
        if (event->text.text)
            io.AddInputCharactersUTF8(event->text.text);
        return true;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP: {
        const SDL_Keymod mod = event->key.mod;
        // Modifiers come from the event's own state and go in before the key, so a shortcut such
        // as Ctrl+C sees Ctrl already down.
        io.AddKeyEvent(ImGuiMod_Ctrl, (mod & SDL_KMOD_CTRL) != 0);
        io.AddKeyEvent(ImGuiMod_Shift, (mod & SDL_KMOD_SHIFT) != 0);
        io.AddKeyEvent(ImGuiMod_Alt, (mod & SDL_KMOD_ALT) != 0);
        io.AddKeyEvent(ImGuiMod_Super, (mod & SDL_KMOD_GUI) != 0);
        const ImGuiKey key = key_of(event->key.scancode);
        if (key != ImGuiKey_None)
            io.AddKeyEvent(key, event->type == SDL_EVENT_KEY_DOWN);
        return true;
    }
    default: return false;
    }
}

extern "C" void ui_sdl_frame(float width, float height, float framebuffer_scale) {
    ImGuiIO &io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DisplayFramebufferScale = ImVec2(framebuffer_scale, framebuffer_scale);
    const uint64_t now = SDL_GetTicksNS();
    double dt = g_previous_frame_ns ? static_cast<double>(now - g_previous_frame_ns) / 1e9 : 1.0 / 60.0;
    // The library needs a step above zero, and the upper bound keeps a long pause from jumping
    // animations: a 3 second stall counts as 0.25 seconds.
    dt = std::clamp(dt, 0.0001, 0.25);
    io.DeltaTime = static_cast<float>(dt);
    g_previous_frame_ns = now;
}

extern "C" void ui_feed_gamepad(void) {
    // All pads drive one menu: each source keeps its strongest value over the slots. A slot that
    // cannot be read adds nothing, so with no pad every key is sent as released.
    int value[INPUT_SRC_COUNT] = {};
    for (int slot = 0; slot < k_slots; ++slot) {
        InputRaw raw;
        if (!xbox_HostInputRawPad(slot, &raw))
            continue;
        for (int s = 0; s < INPUT_SRC_COUNT; ++s)
            value[s] = std::max(value[s], static_cast<int>(raw.src[s]));
    }
    ImGuiIO &io = ImGui::GetIO();
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    // Releases the whole range, including keys the table never feeds, so a button held when the
    // capture began does not stay down in the menu.
    if (g_capture.kind == UI_CAPTURE_PAD) {
        // The button being learned must not also press the menu.
        for (int k = ImGuiKey_GamepadStart; k <= ImGuiKey_GamepadRStickRight; ++k)
            io.AddKeyAnalogEvent(static_cast<ImGuiKey>(k), false, 0.0f);
        return;
    }
    for (const PadKey &pad : k_pad_keys) {
        const int v = value[pad.source];
        if (!pad.analog) {
            io.AddKeyEvent(pad.key, v >= k_pad_press);
        } else {
            // Full deflection is 32767, and a quarter of it is the dead zone: 8191 gives just
            // under 0.25 and is sent as released with 0, while 8192 passes.
            const float f = v / 32767.0f;
            const bool down = f > 0.25f;
            io.AddKeyAnalogEvent(pad.key, down, down ? f : 0.0f);
        }
    }
}

// ---- Capture --------------------------------------------------------------------------------------------------------

extern "C" void ui_capture_start(UiCaptureKind kind, const char *section, const char *key, bool append) {
    // Any earlier capture ends first, so a call with no kind, section or key leaves none running.
    capture_end();
    if (kind == UI_CAPTURE_NONE || !section || !key)
        return;
    g_capture.kind = kind;
    g_capture.section = section;
    g_capture.key = key;
    g_capture.append = append;
    g_capture.armed_at = SDL_GetTicks() + k_capture_arm_ms;
    pad_capture_hold_all(&g_pad_capture);
}

extern "C" void ui_capture_cancel(void) { capture_end(); }

extern "C" bool ui_capturing(void) { return g_capture.kind != UI_CAPTURE_NONE; }

// Lets a caller ask whether one particular binding is waiting; a null section or key never
// matches.
extern "C" bool ui_capturing_for(UiCaptureKind kind, const char *section, const char *key) {
    return g_capture.kind != UI_CAPTURE_NONE && g_capture.kind == kind && section && key &&
           g_capture.section == section && g_capture.key == key;
}

// True means the capture consumed the event. A pad capture takes nothing here, so keyboard and
// mouse events return false during it.
extern "C" bool ui_capture_sdl_event(const SDL_Event *event) {
    if (!event || g_capture.kind != UI_CAPTURE_KEY)
        return false;
    const bool armed = capture_armed();
    switch (event->type) {
    case SDL_EVENT_KEY_DOWN: {
        const int vk = host_posix_vk_from_scancode(event->key.scancode);
        // Escape cancels even before arming, and so cannot be bound this way.
        if (vk == INPUT_VK_ESCAPE) {
            capture_end();
        } else if (armed && vk != 0 && !event->key.repeat && vk != INPUT_VK_MENU && vk != INPUT_VK_LMENU &&
                   vk != INPUT_VK_RMENU && vk != INPUT_VK_F11) {
            capture_commit_key(vk);
        }
        // Consumed even when refused: too early, a repeat of a held key, unknown, Alt or F11. The
        // capture then keeps waiting.
        return true;
    }
    case SDL_EVENT_KEY_UP:
    // Releases and typed text are consumed while the capture waits, so a refused key does not type
    // into a field.
    case SDL_EVENT_TEXT_INPUT: return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN: {
        int vk = 0;
        if (event->button.button == SDL_BUTTON_MIDDLE)
            vk = INPUT_VK_MBUTTON;
        else if (event->button.button == SDL_BUTTON_X1)
            vk = INPUT_VK_XBUTTON1;
        else if (event->button.button == SDL_BUTTON_X2)
            vk = INPUT_VK_XBUTTON2;
        else
            return false; // the left and right buttons stay the menu's
        if (armed)
            capture_commit_key(vk);
        return true;
    }
    // A purely horizontal scroll is consumed but binds nothing.
    case SDL_EVENT_MOUSE_WHEEL:
        if (armed && event->wheel.y != 0)
            capture_commit_key(event->wheel.y > 0 ? INPUT_VK_WHEEL_UP : INPUT_VK_WHEEL_DOWN);
        return true;
    default: return false;
    }
}

extern "C" void capture_commit_key(int vk) {
    if (g_capture.kind == UI_CAPTURE_NONE)
        return;
    // A key without a name cannot be written to the settings, so it is ignored and the capture
    // stays open for another.
    const char *known = xbox_InputMap_KeyName(vk);
    if (!known)
        return;
    std::string name = known;
    // Only names longer than one character get a capital: "space" is stored as "Space", while a
    // single character stays as it is.
    if (name.size() > 1)
        name[0] = app::ascii_upper(name[0]);
    if (!g_capture.append) {
        capture_store(name);
        return;
    }
    const std::string current = current_text(g_capture.section, g_capture.key);
    // The stored text is parsed into control 0 only to count its keys and look for this one; the
    // text itself is what gets extended.
    InputBindings bindings{};
    xbox_InputMap_BindingsParse(&bindings, 0, current.c_str());
    const int count = bindings.count[0];
    bool bound = false;
    for (int i = 0; i < count && i < INPUT_BINDINGS_PER_CONTROL; ++i)
        bound = bound || bindings.key[0][i] == vk;
    // A key already bound, or a full list, ends the capture with the setting unchanged.
    if (bound || count >= INPUT_BINDINGS_PER_CONTROL) {
        capture_end();
        return;
    }
    // "none" in any letter case counts as no binding: adding "Up" to "None" stores "Up", adding it
    // to "W" stores "W, Up".
    const bool empty = current.empty() || app::same_ignoring_case(current, "none");
    capture_store(empty ? name : current + ", " + name);
}

extern "C" void capture_poll_pad(void) {
    if (g_capture.kind != UI_CAPTURE_PAD)
        return;
    InputRaw raw[k_slots];
    bool present[k_slots];
    // The result marks which slots were filled; an absent slot's raw entry was never initialised
    // here.
    for (int slot = 0; slot < k_slots; ++slot)
        present[slot] = xbox_HostInputRawPad(slot, &raw[slot]) != 0;
    // The armed state is passed in instead of returning early, so the pads are looked at on every
    // poll, before arming too. A negative result means nothing was chosen yet.
    const int source = pad_capture_look(&g_pad_capture, raw, present, capture_armed());
    if (source < 0)
        return;
    const char *name = xbox_InputMap_SourceName(source);
    // A pad capture replaces the whole text whatever append says; a source without a name stores
    // "none".
    capture_store(name ? name : "none");
}
