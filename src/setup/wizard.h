// The setup wizard, its free-space review and Build Tools check, and the repair and game update pages. The
// precedence in app_screens.h calls these; every one runs on the main thread inside the UI lock.
//
//   Wizard         first_run_page and the picker hand-over take_pick
//   Build Tools    start_tools_check, poll_tools_check, tools_row
//   Space review   SpaceReview, space_review and what the wizard reads of it; review_space for tests
//   Maintenance    maintenance_page, update_ready_page, installed_label
#pragma once

#include "pc_ui.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

// ---- Wizard -------------------------------------------------------------------------------------------------------

// The wizard's step, 0 to 2 (shown as 1 to 3); only Continue and Back move it.
extern int g_setup_step;
// "SET UP YOUR GAME": the three steps before the install run.
void first_run_page(float width, float height, UiResult *result);
// The system dialogs' answer (SDL's dialog thread): holds the first chosen path for the field in `userdata`.
void picked(void *userdata, const char *const *filelist, int filter);
// Copies a system dialog's answer into the field it was opened for (each frame, before drawing).
void take_pick();

// ---- Build Tools --------------------------------------------------------------------------------------------------

// Asks the engine once whether the C++ Build Tools are there (first frame).
void start_tools_check();
// Takes the answer when the engine has exited (each frame).
void poll_tools_check();
// The ticked box that installs the Build Tools first, only while they are missing.
void tools_row();

// ---- Space review -------------------------------------------------------------------------------------------------

struct SpaceReview {
    bool valid = false;
    std::string text;
};

// Draws the review's line and its button, starting a review for the current choices when needed (each frame).
void space_review();
// The last answer holds for the current choices and lets setup start.
bool space_review_valid();
// A review runs on its worker.
bool space_review_pending();

// The check itself; never throws, never touches module state.
SpaceReview review_space(std::string dump, std::string root, std::string data, bool hd);
// The free-space verdict for measured amounts (bytes); `same`: install and data share a drive.
SpaceReview space_verdict(uint64_t copy_bytes, bool hd, bool same, uint64_t install_free, uint64_t data_free);
// The nearest existing folder of `p` (itself, a parent, or the root it ends at).
std::filesystem::path existing_parent(const std::filesystem::path &p);
// `a` equals `b` or is one of its ancestors, element by element.
bool contains_path(const std::filesystem::path &a, const std::filesystem::path &b);

// ---- Maintenance --------------------------------------------------------------------------------------------------

// "REPAIR AND RECOVERY".
void maintenance_page(float width, float height, UiResult *result);
// "FINISH YOUR UPDATE".
void update_ready_page(float width, float height);
// The installed game's label, naming its build when only the build differs from this app's.
std::string installed_label();

} // namespace app
