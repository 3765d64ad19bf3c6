// The app's own screens (setup wizard, repair and recovery, a setup run's progress and result, the game update
// offer, uninstall) and the setup runs behind them. The launcher window asks `screen_draw` every frame whether one
// is up; the pages of this module share the state below. Main thread only, inside the UI lock.
//
//   Screens and module state   Screen, Run, Request, the g_ fields every app page reads and edits
//   Setup runs                 spawn_engine, start, start_update_build, target_label
//   Precedence                 screen_draw, screen_busy, screen_request_cancel, the openers
//   Page frame                 page_begin, page_actions, page_end, back_pressed
//   Launcher hooks             pc_app_beside_play_width, pc_app_beside_play, pc_app_open_uninstall, pc_app_setup_hd
#pragma once

#include "app_os.h"
#include "pc_ui.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// ---- Screens and module state -------------------------------------------------------------------------------------

enum class Screen { None, FirstRun, Maintenance, Running, Finished, UpdateReady, Uninstall };

inline constexpr int k_stage_count = 8;

// One setup run: the engine while it works, then how it ended (kept for the result page until the next run).
struct Run {
    os::Process process;
    std::string operation;
    std::string title;
    std::filesystem::path scratch;
    std::filesystem::path status;
    std::filesystem::path cancel;
    std::filesystem::path log;
    uint64_t started_ms = 0;
    uint64_t ended_ms = 0;
    std::string line;
    uint64_t log_read = 0;
    int stage = -1;
    bool reused[k_stage_count] = {};
    bool hd = false;
    bool cancelling = false;
    int exit_code = -1;
};

// What the last run was started with, to start it again.
struct Request {
    std::string operation, title, root, data, dump;
    bool hd = false;
};

inline constexpr size_t k_field_size = 2048; // the form's path fields, NUL included

extern Screen g_screen;
extern Run g_run;
extern Request g_request;
extern char g_dump[k_field_size];
extern char g_root[k_field_size];
extern char g_data[k_field_size];
extern bool g_hd;
extern int g_experience;          // 1 Modern, 0 Original
extern bool g_apply_experience;   // apply g_experience when the install run succeeds
extern std::string g_form_error;  // what the current page shows
extern bool g_resume_setup;
extern bool g_resume_tools;
extern bool g_handoff_started;    // the request went to a new copy: this window closes
extern bool g_first_setup;
extern int g_first_experience;
extern bool g_first_hd;
extern std::string g_first_dump;
extern bool g_tools_missing;      // the Build Tools check answered "missing"
extern bool g_install_tools;      // the box that installs the Build Tools first is ticked
extern bool g_tools_known;        // the Build Tools check has answered, or there is none to wait for

// Copies `text` into a form field, cut to fit on a whole UTF-8 character.
void set_field(char (&field)[k_field_size], const std::string &text);

// ---- Setup runs ---------------------------------------------------------------------------------------------------

// Starts the setup engine with `engine_args` after its fixed head. False with the player's message.
bool spawn_engine(const std::vector<std::string> &engine_args, os::Process *process, std::string *error);
// Starts a setup run ("install", "repair", "rebuild", "update") or hands it to a new copy of the app. False with the
// reason in g_form_error.
bool start(const std::string &operation, const std::string &title, const std::string &root, const std::string &data,
           const std::string &dump, bool hd, bool install_tools = false);
// The game update run: a rebuild when only the build differs, else an update.
void start_update_build();
// The label of the game version this app builds ("v1.3.0", with the build when the versions match).
std::string target_label();

// ---- Precedence ---------------------------------------------------------------------------------------------------

// Draws the app's own screen when one is up and returns true; false hands the frame to the launcher pages.
bool screen_draw(float width, float height, UiResult *result);
// An operation runs and the window may not close.
bool screen_busy();
// Asks every running operation to stop.
void screen_request_cancel();
// Shows repair and recovery from the next frame.
void screen_open_maintenance();
// Shows repair and recovery with Upscaled Original Textures selected.
void screen_open_hd();

// ---- Page frame ---------------------------------------------------------------------------------------------------

// A full-window page: brand line, heading, scrolling body. `page_actions` closes the body (once) and starts the
// fixed action area; `page_end` closes the page.
void page_begin(float width, float height, const char *heading);
void page_actions();
void page_end();
// Escape or the pad's right face button this frame, with no popup open and no text being typed.
bool back_pressed();

} // namespace app

// ---- Launcher hooks (the launcher pages declare these by hand) ------------------------------------------------------

float pc_app_beside_play_width();
void pc_app_beside_play(float width, float height);
void pc_app_open_uninstall();
void pc_app_setup_hd();
