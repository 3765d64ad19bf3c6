// "OPTIMIZE DISK USAGE": the inspection's and the applying run's progress, their answer, and the way back.
#include "app_screens.h"

#include "disk_optimization.h"
#include "pc_ui_model.h"

#include <SDL3/SDL_timer.h>
#include <imgui.h>

namespace app {

// Draws the disk optimisation page while g_optimization is active and tells screen_draw whether it
// took the frame. It polls first, then one reading of the busy state chooses both the text and the
// buttons: progress with Cancel, or the answer with Back. The buttons hand over to the
// optimization functions, whose effect comes back through the shared state.
bool optimization_screen_draw(float width, float height, UiResult *) {
    Optimization &o = g_optimization;
    if (!o.active)
        return false;
    optimization_poll();
    const bool alive = optimization_busy();
    page_begin(width, height, "OPTIMIZE DISK USAGE");
    if (alive) {
        if (o.cancelling)
            ImGui::TextWrapped("Stopping disk optimization...");
        else if (o.applying)
            ImGui::TextWrapped("Optimizing save images. Keep this window open until it finishes.");
        else
            ImGui::TextWrapped("Checking disk usage...");
        // Whole seconds, rounded down: 12,900 ms shows 12.
        ImGui::TextDisabled("%u seconds elapsed", static_cast<unsigned>((SDL_GetTicks() - o.started) / 1000));
        if (!o.message.empty())
            ImGui::TextWrapped("%s", o.message.c_str());
    } else {
        ImGui::TextWrapped("%s", o.message.c_str());
    }
    page_actions();
    if (alive) {
        ImGui::BeginDisabled(o.cancelling);
        bool cancel = ImGui::Button("Cancel");
        ImGui::EndDisabled();
        ui_target("optimization.cancel");
        if (cancel || back_pressed())
            optimization_request_cancel();
    } else {
        // Applying is offered only after a check that ended both ready and supported; any other
        // answer leaves just Back.
        if (o.ready && o.supported) {
            if (ImGui::Button("Optimize now"))
                optimization_begin(true);
            ui_target("optimization.apply");
            ImGui::SameLine();
        }
        if (ImGui::Button("Back") || back_pressed())
            optimization_back();
        ui_target("optimization.back");
    }
    // Both branches end on a button, so Open log lands on the same row either way.
    ImGui::SameLine();
    if (ImGui::Button("Open log"))
        pcui::open_path(o.log.u8string(), true);
    page_end();
    return true;
}

} // namespace app
