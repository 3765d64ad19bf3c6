// The launcher window, the UI context it draws with, scripted runs, and the look every screen shares.
//
//   Window            pc_launcher_window
//   Frame result      UiMode, UiResult
//   UI context        ui_lock / ui_unlock, ui_context_begin / _end, event, frame and pad feeding
//   Binding capture   ui_capture_start / _cancel / ui_capturing, capture_poll_pad, capture_commit_key
//   Scripted runs     ui_target, ui_test_target, ui_clear_targets
//   Settings screen   what the settings screen gives the window (ui_draw and its save step)
//   Theme, widgets    namespace pcui
#pragma once

#include <imgui.h>

#include <string>

struct SDL_Window;
union SDL_Event;

// ---- Frame result ---------------------------------------------------------------------------------------------------

enum UiMode { UI_OVERLAY, UI_LAUNCHER };

// What one frame asks of the frame loop: Play pressed, open the maintenance screen, Quit pressed.
// A plain record: make it with `UiResult result{};` so every flag starts false.
struct UiResult {
    bool play;
    bool setup;
    bool leave;
};

enum UiCaptureKind { UI_CAPTURE_NONE, UI_CAPTURE_KEY, UI_CAPTURE_PAD };

extern "C" {

// ---- Window ---------------------------------------------------------------------------------------------------------

// Runs the launcher window until a frame asks to play (1) or to quit (0); -1 when no window or renderer can be made.
// `*open_setup` is 0 on return (setup requests open the maintenance screen inside the loop).
int pc_launcher_window(int *open_setup);

// ---- UI context -----------------------------------------------------------------------------------------------------

// The one guard of the UI context. Re-entrant for the thread that holds it. Every call below, and every call into
// Dear ImGui, is made with it held.
void ui_lock(void);
void ui_unlock(void);

void ui_context_begin(SDL_Window *window); // window may be null
void ui_context_end(void);
void ui_apply_scale(SDL_Window *window); // restyles only when the scale changed
// Gives one event to the UI; the pointer position is multiplied by the scales. True for kinds the UI takes.
bool ui_sdl_event(const SDL_Event *event, float scale_x, float scale_y);
void ui_sdl_frame(float width, float height, float framebuffer_scale);
void ui_feed_gamepad(void);
// Offers an event to a running key capture; true when the capture took it and it must go no further.
bool ui_capture_sdl_event(const SDL_Event *event);

// ---- Binding capture ------------------------------------------------------------------------------------------------

// Starts learning a key (UI_CAPTURE_KEY) or a pad button (UI_CAPTURE_PAD) for [section] key, replacing any capture
// that runs. `append`: keyboard bindings add the key to the list (up to four) instead of replacing it.
void ui_capture_start(UiCaptureKind kind, const char *section, const char *key, bool append);
void ui_capture_cancel(void);
bool ui_capturing(void);
// Whether a capture of this kind runs for exactly this setting (a page shows its prompt on that row).
bool ui_capturing_for(UiCaptureKind kind, const char *section, const char *key);
// The pad capture's look; the settings screen runs it at the top of every launcher frame.
void capture_poll_pad(void);
// Stores a learned virtual-key code in the captured setting (also used by "Left click" / "Right click").
void capture_commit_key(int vk);

// ---- Scripted runs --------------------------------------------------------------------------------------------------

// Records the last drawn item under `name` while OLVANE_LAUNCHER_SCRIPT is set; otherwise does nothing.
void ui_target(const char *name);
// The registered, visible control's centre; otherwise false, and the control is scrolled into view next frame.
bool ui_test_target(const char *name, float *x, float *y);
// Forgets every target; the settings screen calls it at the start of each of its frames.
void ui_clear_targets(void);

// ---- Settings screen (called by the window and the context; save step and restart tracking in the shared UI) ----

// One frame of the launcher pages in the rectangle given. Inside the UI lock, between NewFrame and Render.
UiResult ui_draw(UiMode mode, float x, float y, float width, float height);
// The screen's common save step (settings_save.cpp): clears the action status line, saves the settings and keeps the
// save-failed flag that the footer shows. The binding capture saves through it.
void ui_save_settings(void);
// Saves a setting whose text field is being edited (changed but not yet left). The window calls it before the loop
// ends, whichever way it ends, because the game reads the file next. Does nothing when no edit is pending.
void ui_save_pending_edit(void);
// Restart tracking: records the start values when the context opens, forgets them when it closes.
void remember_start_values(void);
void forget_start_values(void);

} // extern "C"

// ---- Theme, fonts and shared widgets
// ----------------------------------------------------------------------------------

namespace pcui {

namespace platform {
struct FontFaces; // font_faces.h
}

ImVec4 gold();
float ui_scale(); // the style's main font scale, 1 when unset

void theme(float scale); // rebuilds the whole style for a scale
// A face from a font file into the current context's atlas; null when the path names no regular file or the file
// does not load.
ImFont *load_face(const std::string &path, float pixels);
// The display and navigation faces of the current context (each may be absent).
void load_display_font(const platform::FontFaces &faces);
ImFont *display_font();    // null when absent
ImFont *navigation_font(); // null when absent

void heading(const char *text, float size); // size already multiplied by the UI scale
bool navigation_button(const char *text, ImVec2 size);
bool play_button(const char *text, ImVec2 size, float font_size = 30);
float play_button_height(float font_size = 30); // the height play_button takes with that font size
bool slider_int(const char *label, int *value, int minimum, int maximum);
void brickwork(ImVec2 start, ImVec2 size, float scale);
void poster(ImVec2 start, ImVec2 size, float scale);
// A wrapped tooltip for the last item that always fits the window; only while the item is hovered for a tooltip.
void item_tooltip(const char *text);
// Escape or the pad's right face button pressed this frame (a press, not a key repeat): Back, wherever it counts even
// while a popup is open or a field takes text.
bool back_pressed_now();

// From the UI actions (defined with them): the window hands a dropped file over, the context clears the status line.
void archive_drop(const std::string &path);
void clear_action_status();

} // namespace pcui
