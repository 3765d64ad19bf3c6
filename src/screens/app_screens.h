// The app's own screens (the install page, the setup wizard, repair and recovery, a setup run's progress and result,
// the game update offer, uninstall, disk optimisation, the app update screens and line, the Steam section) drawn before
// the launcher pages. The launcher window asks `screen_draw` every frame whether one is up; the state they draw from
// is the setup module's (setup_runs.h and the operations' headers). Main thread only, inside the UI lock.
//
//   Precedence     screen_draw, the openers
//   Page frame     page_begin, page_actions, page_end, back_pressed
//   Pages          each screen's drawing
//   Launcher hooks pc_app_beside_play_width, pc_app_beside_play, pc_app_open_uninstall, pc_app_setup_hd,
//                  pc_app_home_notice
#pragma once

#include "operations.h"
#include "pc_ui.h"
#include "setup_runs.h"

#include <cstdint>
#include <string>

namespace app {

// ---- Precedence ---------------------------------------------------------------------------------------------------

// Draws the app's own screen when one is up and returns true; false hands the frame to the launcher pages.
bool screen_draw(float width, float height, UiResult *result);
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

// ---- Pages --------------------------------------------------------------------------------------------------------

// "INSTALL VANTOR OLVANE" while placement has put it up (true); false at once otherwise.
bool install_screen_draw(float width, float height, UiResult *result);

// The wizard's step, 0 to 2 (shown as 1 to 3); only Continue and Back move it.
extern int g_setup_step;
// "SET UP YOUR GAME": the three steps before the install run.
void first_run_page(float width, float height, UiResult *result);
// The system dialogs' answer (SDL's dialog thread): holds the first chosen path for the field in `userdata`.
void picked(void *userdata, const char *const *filelist, int filter);
// Copies a system dialog's answer into the field it was opened for (each frame, before drawing).
void take_pick();
// The ticked box that installs the Build Tools first, only while they are missing.
void tools_row();
// The free-space review's line and its button, starting a review for the current choices when needed (each frame).
void space_review();

// "REPAIR AND RECOVERY".
void maintenance_page(float width, float height, UiResult *result);
// "FINISH YOUR UPDATE".
void update_ready_page(float width, float height);
// The installed game's label, naming its build when only the build differs from this app's.
std::string installed_label();

// The stage list of the current run, one coloured line per stage.
void stage_list();
// The progress page (Screen::Running) and the result page (Screen::Finished).
void running_page(float width, float height);
void finished_page(float width, float height, UiResult *result);

// "UNINSTALL" (Screen::Uninstall).
void uninstall_page(float width, float height, UiResult *result);

// Draws the disk optimisation screen while it is up (false when it is not); leaves `result` as it is.
bool optimization_screen_draw(float width, float height, UiResult *result);

// The app update screens while the update is asked for, staged or failed (false when none is up).
bool update_screen_draw(float width, float height, UiResult *result);

// Maintenance's Steam section; polls the request first and asks for Steam's state once after each reset.
void steam_section();
// The width the Steam button beside PLAY needs, or 0 when there is nothing to show. Polls as steam_section does.
float steam_play_width();
// The Steam button beside PLAY, with its dialog.
void steam_play_button(float width, float height);

} // namespace app

// ---- Launcher hooks (the launcher pages declare these by hand) ------------------------------------------------------

float pc_app_beside_play_width();
void pc_app_beside_play(float width, float height);
void pc_app_open_uninstall();
void pc_app_setup_hd();
// The update line above Home and the settings pages.
void pc_app_home_notice();
