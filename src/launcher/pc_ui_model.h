// The launcher pages: Home, the settings screen and its footer, the setting widgets with their labels and
// restart tracking, and the actions that reach outside the UI (open a folder, copy a path, pick a file).
//
// Index
//   Home                 ui_launcher_home and its parts
//   Settings screen      state the pages share with the screen (help text, save step, maintenance request)
//   Screen rules         ImGui-free decisions of the screen (pages, routes, footer, layout thresholds)
//   Setting widgets      one control per setting, labels, restart tracking, reset, experience chooser
//   Pages                the page bodies the screen draws
//   UI actions           open, copy, the action status line, the fighter ZIP hand-over, text conversion
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "last_error_file.h"
#include "mod_jobs.h"
#include "pc_ui.h"

struct OlvaneSetting;

// ---- Home
// ------------------------------------------------------------------------------------------------------------

// What Home asks of the settings screen this frame. `route`: 0 none, 1 Settings, 2 Controls, 3 Mods, 4 Help, 5 Songs.
// Home never sets `play`: PLAY lives in the footer.
struct UiHomeResult {
    bool play;
    int route;
};

extern "C" {
// Draws Home into the available region. `focus` names the destination (by its UI target) that takes keyboard
// focus this frame, used when coming back from the settings pages.
UiHomeResult ui_launcher_home(float width, float height, const char *focus = nullptr);
// The experience line, the quick graphics fields and the texture-mod line.
void ui_home_fields(void);
// One line per pad slot in use.
void ui_home_devices(void);
}

namespace pcui {

// "Not installed (optional)", "On next launch" or "Installed - off".
const char *texture_mods_state(bool installed, bool selected_available, bool enabled);

// ---- Settings screen
// ---------------------------------------------------------------------------------------------------

// The mode of the frame being drawn.
UiMode screen_mode();
// The help text of the setting hovered or focused this frame (cleared at the start of every frame).
void set_help_text(const char *text);
const std::string &help_text();
// Whether the last save of the screen failed (the common save step is ui_save_settings, in pc_ui.h).
bool save_failed();
// Records the outcome of a save made without the common step (the preset's own save).
void note_save_result(bool failed);
// The Help page's repair button: the frame loop opens the maintenance screen after this frame.
void request_maintenance();

// ---- Screen rules (ImGui-free)
// -------------------------------------------------------------------------------------------

constexpr int k_page_count = 8;
// "Graphics", "Controls", "Mods", "Songs", "Language & access", "Cheats", "App preferences", "Help"; "" outside 0-7.
const char *page_name(int page);
// The page `step` pages on from `page`, wrapping around the eight.
int step_page(int page, int step);

// What a Home route does to the screen.
struct HomeRoute {
    bool go;                   // the route leads to the settings pages
    int page;                  // the page to show (-1: keep the current one)
    bool scroll_top;           // scroll the page region to the top
    const char *return_target; // the destination button focused on the way back
};
HomeRoute home_route(int route);

// The line above the footer's buttons.
enum class FooterLine { SaveFailed, LastAction, Restart, Idle, None };
FooterLine footer_line(bool save_failed, bool compact, const std::string &action_status, const std::string &restart);
// The restart line with the first `shown` names of the list and how many more there are:
// "Applies on Play: A, B and 3 more"; with none shown "Applies on Play: 5 settings".
std::string restart_line(const std::vector<std::string> &names, size_t shown);

// Layout thresholds, all against the style's main font scale.
bool screen_tight(float height, float scale);                              // height < 250 x scale
bool footer_compact(float height, float scale, const std::string &action); // height < 600 x scale, no action line
bool header_compact(float height, float scale);                            // height < 500 x scale
bool pages_as_tabs(float available_width, float scale);                    // >= 680 x scale, else a combo
bool inspector_shown(float available_width, float scale);                  // >= 900 x scale
bool home_hero_shown(float width, float height, float scale);              // >= 950 x 390 (x scale)

// ---- Setting widgets
// -------------------------------------------------------------------------------------------------------

// Draws the setting's control with its label, help and lock state and saves a change; true when the player changed
// it. No setting: nothing is drawn, false. `stacked` puts the label above a full-width control.
bool setting_widget(OlvaneSetting *setting, const char *label = nullptr, bool stacked = false);
// The widget of each listed key of the section, in order, skipping unknown ones.
void settings_group(const char *section, std::initializer_list<const char *> keys);
// The label the player sees for a setting, else the key itself.
const char *friendly(const char *section, const char *key);
// The setting's effective text ("" for an unknown or non-string setting).
std::string get_text(const char *section, const char *key);
// Restart tracking (remember_start_values / forget_start_values are in pc_ui.h): the labels of the recorded
// settings changed since the context started, in catalog order; restart_needed joins them by ", ".
std::vector<std::string> restart_names();
std::string restart_needed();
// Saves a text field's edit once the field is no longer active without having been left normally (its page was
// switched away); the screen calls it at the start of each frame.
void save_abandoned_edit();
// A button resetting whole sections to their defaults after a confirmation.
void reset_topic(const char *label, std::initializer_list<const char *> sections);
// The experience line, its button and its modal.
void experience_widget();

// Texts of the widgets (ImGui-free).
// "1x (480p)", "2x (960p) - Balanced", "3x (1440p) - Sharper", "4x (1920p)".
std::string render_scale_label(int value);
// The two items of a stacked bool: "Windowed"/"Borderless fullscreen" for `fullscreen`, else "Off"/"On".
const char *bool_choice_label(const char *key, int value);
// True when the setting is held for this run by an environment variable (or, for [textures] enabled, by the
// pack list's override).
bool setting_locked(const OlvaneSetting *setting);
// "Set for this run by %s" with the variable that holds it.
std::string lock_line(const OlvaneSetting *setting);
// The experience line's name for pc_experience_current(): "Original", "Modern" or "Custom".
const char *experience_name(int current);

// ---- Pages
// ---------------------------------------------------------------------------------------------------------------

void page_display();          // Graphics
void controls_page();         // Controls
void page_mods();             // Mods
void page_songs(UiMode mode); // Songs
// The Songs page's Beatbox section: draws it, reading the profiles and the chosen profile first when they are marked
// unread; bb_mark_unread marks them for reading again (every song scan does).
void page_beatbox();
void bb_mark_unread();
void page_general(UiMode mode);     // Language & access
void page_cheats();                 // Cheats
void page_app_prefs();              // App preferences
void page_maintenance(UiMode mode); // Help
// The installed-pack inventory the Mods page keeps, as Home reads it.
void refresh_packs(bool force = false);
bool packs_installed(); // some pack has no problem and is not a language mod
bool packs_available(); // a selected valid texture pack is there

// ---- UI actions
// ----------------------------------------------------------------------------------------------------------

// Opens a path or an "https://" address with the shell, or shows the path selected in the file manager; sets the
// action status line; true when the shell accepted it.
bool open_path(const std::string &path, bool reveal = false);
// Puts the text on the clipboard; sets the action status line.
bool copy_text(const std::string &text);
const std::string &action_status();
// The fighter ZIP hand-over: a file dialog or a drop (pcui::archive_drop, pc_ui.h) fills the pending path, a take
// empties it.
void archive_choose();
bool archive_take(std::string &path);
// An environment variable as UTF-8 (read through the wide environment on Windows); "" when unset.
std::string env(const char *name);
// UTF-8 to UTF-16 and back; "" when the text is not valid.
std::wstring wide(const std::string &text);
std::string narrow(const wchar_t *text);

} // namespace pcui
