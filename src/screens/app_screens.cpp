// Which app screen is up each frame, the first frame's setup work, the page frame every app page is drawn in, and
// the hooks the launcher pages open app screens through.
//
//   Precedence     screen_draw (whether an operation runs is operations.h's)
//   Openers        screen_open_maintenance, screen_open_hd
//   Page frame     page_begin, page_actions, page_end, back_pressed
//   Hooks          pc_app_beside_play_width, pc_app_beside_play, pc_app_open_uninstall, pc_app_setup_hd
#include "app_screens.h"
#include "setup_runs.h"

#include "app.h"
#include "app_update.h"
#include "disk_optimization.h"
#include "self_install.h"
#include "steam.h"
#include "uninstall.h"
#include "tools_check.h"

#include <imgui.h>

namespace app {
namespace {

// Decides each frame which app screen, if one is up, is drawn in place of the launcher pages.
// screen_draw does the first frame's work once, takes in dialog answers and polls, then lets the
// optimisation, install and update screens claim the frame before g_screen picks a page. The
// openers set g_screen and the form fields, which the next screen_draw reads. Pages share one
// frame through g_page_body, so they must call page_begin, then page_actions if they have fixed
// buttons, then page_end.
bool g_started = false;
// True from page_begin until the body child is closed; it keeps EndChild to one call per page.
bool g_page_body = false;

// The work of the first frame, whatever screen is up then.
void first_frame() {
    set_field(g_dump, first_run().dump);
    set_field(g_root, first_run().install);
    set_field(g_data, first_run().data);

    const Install &in = install();
    // A setup to resume comes before the other cases. The flag is dropped before start, so it is
    // tried once, and a start that returns false leads to repair and recovery.
    if (g_resume_setup) {
        g_resume_setup = false;
        if (!start(g_request.operation, g_request.title, g_request.root, g_request.data, g_request.dump, g_request.hd,
                   g_resume_tools))
            g_screen = Screen::Maintenance;
    } else if (!in.installed) {
        // Nothing installed and no problem text means the wizard; with a problem text, repair and
        // recovery opens and shows it.
        g_screen = in.problem.empty() ? Screen::FirstRun : Screen::Maintenance;
        g_form_error = in.problem;
    } else if (game_behind(in)) {
        // Right after an app update the game build starts without asking; otherwise the offer page
        // asks first.
        if (just_updated())
            start_update_build();
        else
            g_screen = Screen::UpdateReady;
    }

    start_tools_check();

    // Must follow the branches above, which choose g_screen: an install that is there, or a
    // problem that put up another screen, cancels the automatic first setup.
    if (g_first_setup && (install().installed || g_screen != Screen::FirstRun))
        g_first_setup = false;
    if (g_first_setup) {
        set_field(g_dump, g_first_dump);
        g_experience = g_first_experience;
        // Upscaled textures need a non-zero experience: with g_first_experience 0 this is false
        // even when g_first_hd is true.
        g_hd = g_first_experience != 0 ? g_first_hd : false;
    }
}

} // namespace

// ---- Precedence ---------------------------------------------------------------------------------------------------

bool screen_draw(float width, float height, UiResult *result) {
    // Tested before everything else, so once a hand-off has started not even the first frame's
    // work runs.
    if (g_handoff_started) {
        result->leave = true;
        return true;
    }
    if (!g_started) {
        g_started = true;
        first_frame();
    }
    take_pick();
    poll_tools_check();

    // The automatic setup waits until the tools check has its answer. Clearing the flag first
    // limits it to one try; if start returns false the wizard comes up with its fields already
    // filled.
    if (g_first_setup && g_tools_known) {
        g_first_setup = false;
        g_form_error.clear();
        g_apply_experience = true;
        install().root = std::filesystem::u8path(g_root);
        if (!start("install", "SETTING UP YOUR GAME", g_root, g_data, g_dump, g_hd))
            g_screen = Screen::FirstRun;
    }

    poll();

    // The order of these three is their precedence. g_screen keeps its value while one of them is
    // up, so its page shows again once they all return false.
    if (optimization_screen_draw(width, height, result))
        return true;
    if (install_screen_draw(width, height, result))
        return true;
    if (update_screen_draw(width, height, result))
        return true;

    switch (g_screen) {
    case Screen::None: return false;
    case Screen::FirstRun: first_run_page(width, height, result); break;
    case Screen::Maintenance: maintenance_page(width, height, result); break;
    case Screen::Running: running_page(width, height); break;
    case Screen::Finished: finished_page(width, height, result); break;
    case Screen::UpdateReady: update_ready_page(width, height); break;
    case Screen::Uninstall: uninstall_page(width, height, result); break;
    }
    // Also true when a page set g_screen to None while drawing: the launcher pages get the next
    // frame, not this one.
    return true;
}

// ---- Openers ------------------------------------------------------------------------------------------------------

void screen_open_maintenance() {
    steam_section_reset();
    g_form_error.clear();
    g_screen = Screen::Maintenance;
}

void screen_open_hd() {
    g_hd = true;
    screen_open_maintenance();
    // Set after the opener, which clears g_form_error and would wipe the text.
    g_form_error = "Upscaled Original Textures are selected. Repair game will generate any missing upscaled textures "
                   "and keep your saves/settings. Allow 15 GiB extra working space.";
}

// ---- Page frame ---------------------------------------------------------------------------------------------------

void page_begin(float width, float height, const char *heading) {
    const float scale = ImGui::GetStyle().FontScaleMain;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::Begin("##app", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("VANTOR OLVANE");
    ImGui::SameLine();
    ImGui::TextDisabled("/ v%s", VANTOR_VERSION);
    ImGui::Separator();
    pcui::heading(heading, 24 * scale);
    ImGui::Spacing();
    // The action area takes the smaller of 30% of the height and 2.6 rows. With 40-pixel rows, a
    // 720-pixel window compares 216 with 104 and uses 104; a 300-pixel one compares 90 with 104
    // and uses 90. The negative child height below leaves that much room under the body.
    const float wide = 0.30f * height;
    const float tall = 2.6f * ImGui::GetFrameHeightWithSpacing();
    const float actions = wide < tall ? wide : tall;
    ImGui::BeginChild("app body", ImVec2(0, -actions));
    g_page_body = true;
}

// A second call does nothing, which lets page_end call it for pages that have no action area.
void page_actions() {
    if (!g_page_body)
        return;
    ImGui::EndChild();
    g_page_body = false;
    ImGui::Separator();
}

void page_end() {
    page_actions();
    ImGui::End();
}

bool back_pressed() {
    // The empty id with both flags asks about any popup at any level, so the key that closes a
    // popup does not also leave the page behind it.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        return false;
    if (ImGui::GetIO().WantTextInput)
        return false;
    return pcui::back_pressed_now();
}

} // namespace app

// ---- Hooks --------------------------------------------------------------------------------------------------------

float pc_app_beside_play_width() { return app::install().installed ? app::steam_play_width() : 0.0f; }

void pc_app_beside_play(float width, float height) { app::steam_play_button(width, height); }

void pc_app_open_uninstall() {
    // A removal that is not idle keeps its backup folder and screen; the request is dropped.
    if (app::g_removal.state.load() != app::k_removal_idle)
        return;
    app::g_form_error.clear();
    app::g_removal.backup = app::backup_folder();
    app::g_screen = app::Screen::Uninstall;
}

void pc_app_setup_hd() { app::screen_open_hd(); }
