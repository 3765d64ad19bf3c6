// The result page of a setup run: how it ended, the stages, what to do next, and the actions that fit.
#include "app_screens.h"
#include "setup_runs.h"

#include "app.h"
#include "disk_optimization.h"
#include "pc_ui_model.h"
#include "steam.h"

#include <imgui.h>

namespace app {

// Draws the end of a setup run anew each frame. g_run's exit code picks the title, the advice and
// the buttons: 0 is success, 6 a cancel, 3 missing Build Tools and 3010 a pending Windows restart.
// install() adds whether a playable game is there in spite of a failed run. The buttons start a
// run again from the values in g_request, switch g_screen, or set a flag in result for the caller
// to act on.
void finished_page(float width, float height, UiResult *result) {
    const int code = g_run.exit_code;
    const bool ok = code == 0;
    const Install &in = install();
    page_begin(width, height, ok ? "READY TO PLAY" : code == 6 ? "CANCELLED" : "SETUP STOPPED");
    stage_list();
    ImGui::Spacing();

    if (ok) {
        ImGui::TextWrapped("Ready in %s. Version %s is installed. %s",
                           elapsed(g_run.ended_ms - g_run.started_ms).c_str(), in.version.c_str(), g_run.line.c_str());
    } else {
        ImGui::TextWrapped("%s", g_run.line.empty() ? "Setup stopped." : g_run.line.c_str());
        if (code == 3)
            ImGui::TextWrapped("Building the game needs Microsoft's C++ Build Tools. Install Build Tools downloads "
                               "them from Microsoft (a few GB; Windows asks for your permission) and then carries on.");
        if (code == 3010)
            ImGui::TextWrapped("The Build Tools are installed. Restart Windows, then open Vantor Olvane again and "
                               "retry setup. Some prepared files may be reused.");
        // Tested apart from the exit code, because a failed run can leave an earlier game in
        // place. The same flag decides below between "Back to launcher" and "Change setup
        // options".
        if (in.installed)
            ImGui::TextWrapped("The installed game is unchanged and still playable.");
    }
    // A "Try again" that could not start keeps this page: its reason shows here, or the press would seem to do
    // nothing.
    if (!g_form_error.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
        ImGui::TextWrapped("%s", g_form_error.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();

    // A rebuild counts as an update only by its title. rfind with position 0 can match only at the
    // start, so "Updating to 1.2" gives 0 and passes, while a title with those words further in
    // does not.
    const bool updated =
        g_run.operation == "update" || (g_run.operation == "rebuild" && g_run.title.rfind("Updating to ", 0) == 0);
    if (ok && updated && !disk_optimization_completed()) {
        ImGui::SeparatorText("Free up disk space");
        ImGui::TextWrapped("Older installations may have unused space in their save images. You can check it now or "
                           "later in Maintenance.");
        if (ImGui::Button("Optimize disk usage"))
            screen_open_optimization();
        ui_target("setup.optimize-after-update");
    }
    page_actions();

    // Every button after the first goes on the same line.
    bool first = true;
    // Which button comes first depends on the outcome, so call this just before each one. After
    // 3010 with no installed game, for example, "Try again" is left out and "Change setup options"
    // opens the row.
    auto next = [&first] {
        if (!first)
            ImGui::SameLine();
        first = false;
    };
    const Request again = g_request; // start() replaces g_request while it reads these

    if (!ok && code != 3010) {
        next();
        if (ImGui::Button("Try again")) {
            g_form_error.clear();
            start(again.operation, again.title, again.root, again.data, again.dump, again.hd);
        }
        ui_target("setup.retry");
    }
    if (ok || in.installed) {
        next();
        if (ImGui::Button("Back to launcher"))
            g_screen = Screen::None;
        ui_target("setup.continue");
        if (ok) {
            next();
            if (ImGui::Button("Play"))
                result->play = true;
            ui_target("setup.play");
            // A width of 0 means there is no Steam button to offer.
            const float steam = steam_play_width();
            if (steam > 0) {
                next();
                steam_play_button(steam, 0);
            }
        }
    } else {
        next();
        bool back = ImGui::Button("Change setup options");
        ui_target("setup.back");
        // With no recorded problem the way back is the wizard; otherwise it is Maintenance.
        if (back || back_pressed())
            g_screen = install().problem.empty() ? Screen::FirstRun : Screen::Maintenance;
    }
    if (code == 3) {
        next();
        if (ImGui::Button("Install Build Tools")) {
            g_form_error.clear();
            // Unlike "Try again", a start that fails here leaves the page, for Maintenance when a
            // game or a recorded problem exists and for the wizard otherwise.
            if (!start(again.operation, again.title, again.root, again.data, again.dump, again.hd, true))
                g_screen = install().installed || !install().problem.empty() ? Screen::Maintenance : Screen::FirstRun;
        }
        ui_target("setup.install-tools");
    }
    next();
    if (ImGui::Button("Open log"))
        pcui::open_path(g_run.log.u8string(), true);
    next();
    if (ImGui::Button("Quit"))
        result->leave = true;
    ui_target("Quit");
    page_end();
}

} // namespace app
