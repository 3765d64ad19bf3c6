// The progress page of a setup run: its stages, the engine's last line on request, the elapsed time, and Cancel
// (asking first) and Open log.
#include "app_screens.h"
#include "setup_runs.h"

#include "pc_ui_model.h"

#include <SDL3/SDL_timer.h>
#include <imgui.h>

#include <cstdio>

namespace app {
namespace {

// Shows a setup run from g_run and lets the player ask to stop it. stage_list turns the stage
// number and exit code into marks. On the running page, Cancel and the back key only set the flag
// here; the flag opens the question, and only its "Cancel setup" button calls
// screen_request_cancel.
bool g_confirm_cancel = false; // open the confirmation on this frame

// Counted from 0; the list leaves this stage out when the run has no upscaled textures.
constexpr int k_hd_stage = 6;

} // namespace

void stage_list() {
    for (int s = 0; s < k_stage_count; ++s) {
        if (s == k_hd_stage && !g_run.hd)
            continue;
        // The exit code is negative while the run goes on, 0 on success and above 0 on failure. At
        // stage 3 with code -1, stages 0 to 2 show [x], 3 shows [>] and the rest [ ]; with code 2,
        // stage 3 shows [!]; with code 0 every line shows [x].
        const bool done = g_run.exit_code == 0 || s < g_run.stage;
        const bool current = s == g_run.stage && g_run.exit_code < 0;
        const bool stopped = s == g_run.stage && g_run.exit_code > 0;
        const char *mark = done ? "[x]" : current ? "[>]" : stopped ? "[!]" : "[ ]";
        const ImVec4 colour = (current || stopped) ? pcui::gold()
                              : done               ? ImVec4(0.8f, 0.8f, 0.8f, 1)
                                                   : ImVec4(0.5f, 0.5f, 0.5f, 1);
        ImGui::TextColored(colour, "%s %s%s", mark, stage_name(s), g_run.reused[s] ? "  (reused)" : "");
    }
}

void running_page(float width, float height) {
    page_begin(width, height, g_run.title.c_str());
    stage_list();
    ImGui::Spacing();
    ImGui::TextWrapped("%s", g_run.cancelling ? "Stopping setup..."
                                              : "Preparing your local game. This can take several minutes.");
    if (ImGui::CollapsingHeader("Show technical details"))
        ImGui::TextWrapped("%s", g_run.line.c_str());
    ImGui::TextDisabled("%s elapsed", elapsed(SDL_GetTicks() - g_run.started_ms).c_str());
    ImGui::Spacing();
    page_actions();

    ImGui::BeginDisabled(g_run.cancelling);
    if (ImGui::Button("Cancel"))
        g_confirm_cancel = true;
    ui_target("setup.cancel");
    ImGui::EndDisabled();
    if (back_pressed())
        g_confirm_cancel = true;
    ImGui::SameLine();
    if (ImGui::Button("Open log"))
        pcui::open_path(g_run.log.u8string(), true);

    // Opened here, at the same ImGui id level as BeginPopupModal below, because a popup opened at
    // another level would not be found. Clearing the flag keeps it from opening again on the next
    // frame.
    if (g_confirm_cancel) {
        ImGui::OpenPopup("Cancel setup?");
        g_confirm_cancel = false;
    }
    // Keeps the question inside the window: at 1280 by 720 it can grow to 1256 by 696.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(width - 24, height - 24));
    if (ImGui::BeginPopupModal("Cancel setup?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // An auto-sized window has no width of its own to wrap at, so the text wraps at 30 font
        // sizes, 540 pixels for an 18-pixel font.
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30);
        ImGui::TextWrapped("Cancel setup? Your existing game and saves will be kept. Some prepared files may be "
                           "reused, but the game build may need to start again.");
        ImGui::PopTextWrapPos();
        if (ImGui::Button("Cancel setup")) {
            // Only a request: the question closes, and the page stays up until g_screen changes.
            screen_request_cancel();
            ImGui::CloseCurrentPopup();
        }
        ui_target("setup.cancel-confirm");
        ImGui::SameLine();
        if (ImGui::Button("Keep installing") || ImGui::IsKeyPressed(ImGuiKey_Escape, true) ||
            ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, true))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    page_end();
}

} // namespace app
