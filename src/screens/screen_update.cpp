// The update screen: "UPDATE THE APP", "UPDATING THE APP", "UPDATE STOPPED" and "UPDATED". It also starts the
// automatic update check on its first drawing and follows the check and the staging every frame.
#include "app_update.h"

#include "app.h"
#include "app_screens.h"
#include "pc_ui_model.h"

#include <SDL3/SDL_timer.h>
#include <imgui.h>

#include <cstdio>

namespace app {

namespace {

// "M:SS" since the staging started.
std::string elapsed() {
    // Whole seconds, rounded down: 125900 ms gives 125 and shows "2:05". Minutes do not roll over
    // into hours, so 3725 seconds shows "62:05".
    uint64_t seconds = (SDL_GetTicks() - g_started_ms) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(seconds / 60),
                  static_cast<unsigned>(seconds % 60));
    return text;
}

void confirm_page(float width, float height) {
    page_begin(width, height, "UPDATE THE APP");
    ImGui::TextWrapped("Vantor Olvane v%s is available; this app is v%s.", g_version.c_str(),
                       payload_version().c_str());
    ImGui::Spacing();
    ImGui::TextWrapped("The new app is downloaded from the project's GitHub release and checked against the release's "
                       "checksums before it replaces this one. Your game, saves and settings stay as they are until "
                       "the new game is ready. After restarting, the app builds game v%s locally. This can take "
                       "several minutes. You can cancel the build and keep playing the previous version.",
                       g_version.c_str());
    page_actions();
    const float size = ImGui::GetFontSize();
    if (pcui::play_button("UPDATE APP AND GAME", ImVec2(15 * size, 1.8f * ImGui::GetFrameHeight()), 24))
        start_download();
    ui_target("update.download");
    ImGui::SameLine();
    if (ImGui::Button("What's new"))
        pcui::open_path(g_url);
    ImGui::SameLine();
    // Only the stage changes here. This frame still ends as an update page, and from the next one
    // update_screen_draw() returns false.
    if (ImGui::Button("Later") || back_pressed())
        g_stage = Stage::None;
    ui_target("update.not-now");
    page_end();
}

void downloading_page(float width, float height) {
    page_begin(width, height, "UPDATING THE APP");
    if (g_cancelling)
        ImGui::TextWrapped("Cancelling...");
    else
        ImGui::TextWrapped("%s", g_line.empty() ? "Starting..." : g_line.c_str());
    ImGui::TextDisabled("%s elapsed", elapsed().c_str());
    page_actions();
    // The press only asks for a cancel, so the page stays up until the stage changes. Disabling
    // the button keeps a second request from being sent meanwhile. The Back gesture is not read on
    // this page.
    ImGui::BeginDisabled(g_cancelling);
    if (ImGui::Button("Cancel"))
        update_request_cancel();
    ImGui::EndDisabled();
    ui_target("update.cancel");
    page_end();
}

void failed_page(float width, float height) {
    page_begin(width, height, "UPDATE STOPPED");
    ImGui::TextWrapped("%s", g_error.c_str());
    page_actions();
    if (ImGui::Button("Back") || back_pressed())
        g_stage = Stage::None;
    ui_target("update.back");
    // The address may still be empty, as when the failure found on the first draw is set before
    // the check has started.
    if (!g_url.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Release page"))
            pcui::open_path(g_url);
    }
    if (!g_log.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Open log"))
            pcui::open_path(g_log.u8string(), true);
    }
    page_end();
}

void not_bundle_page(float width, float height) {
    page_begin(width, height, "UPDATE THE APP");
    ImGui::TextWrapped("This copy of the app is not an installed application (a development build), so it cannot "
                       "replace itself. Get v%s from the release page.",
                       g_version.c_str());
    if (ImGui::Button("Release page"))
        pcui::open_path(g_url);
    page_actions();
    if (ImGui::Button("Back") || back_pressed())
        g_stage = Stage::None;
    ui_target("update.back");
    page_end();
}

} // namespace

// Returns true when an update page filled the frame and false when the caller should draw its own
// screen. Call it every frame, even with no update in sight, because it also drives the check and
// the download.
bool update_screen_draw(float width, float height, UiResult *result) {
    // The failed start is looked up once per process. Without this flag a reason that is still
    // reported would set Stage::Failed again on the next frame, and "Back" would seem dead.
    static bool told = false;
    if (!told) {
        told = true;
        std::string why = update_failed();
        if (!why.empty()) {
            g_error = "The updated app could not be started (" + why + "). This version was put back in its place.";
            g_stage = Stage::Failed;
        }
    }
    if (g_check == Check::Idle)
        start_check(false);
    // Both polls run in every stage and ahead of the switch, so a stage they change is drawn in
    // this same frame.
    poll_check();
    poll_download();
    // Comes before the stage is looked at: once the app is to leave, the "UPDATED" page wins over
    // whatever stage is set. result may be null, and then only the page is drawn.
    if (g_leave) {
        if (result)
            result->leave = true;
        page_begin(width, height, "UPDATED");
        ImGui::TextWrapped("Starting Vantor Olvane v%s...", g_version.c_str());
        page_end();
        return true;
    }
    switch (g_stage) {
    // The one stage without a page; the others break out of the switch and return true.
    case Stage::None: return false;
    case Stage::Confirm: confirm_page(width, height); break;
    case Stage::Downloading: downloading_page(width, height); break;
    case Stage::Failed: failed_page(width, height); break;
    case Stage::NotBundle: not_bundle_page(width, height); break;
    }
    return true;
}

} // namespace app
