// The update line above Home and the settings pages: "Check for updates", the check's status, and the offer of a
// newer app or of the game update this app builds.
#include "app_screens.h"

#include "app.h"
#include "app_update.h"
#include "pc_ui_model.h"
#include "setup_runs.h"

#include <imgui.h>

#include <ctime>

// Draws the update controls anew each frame from shared app state: the check button, its status
// and time, then at most one offer. A non-empty g_version puts the app update first, and the game
// update is considered only without it. Clicks start a check or a build, open a link, or set
// g_stage for other code to act on.
void pc_app_home_notice() {
    using namespace app;
    const ImGuiStyle &style = ImGui::GetStyle();
    const float line_end = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    const bool has_payload = !payload().empty();

    // A disabled button never reports a click, so no second check can start here while one runs.
    ImGui::BeginDisabled(g_check == Check::Running);
    if (ImGui::Button("Check for updates"))
        start_check(true);
    ImGui::EndDisabled();
    ui_target("updates.check");
    // With a payload, the status shares the button's row only if over 700 scaled units remain,
    // 1050 at a font scale of 1.5; otherwise it wraps below.
    if (!has_payload) {
        ImGui::SameLine();
        if (ImGui::SmallButton("Releases"))
            pcui::open_path(k_releases_url);
    } else if (line_end - (ImGui::GetItemRectMax().x + style.ItemSpacing.x) > 700.0f * style.FontScaleMain) {
        ImGui::SameLine();
    }
    ImGui::TextWrapped("%s", g_check_status.c_str());
    if (g_last_checked != 0 && g_check != Check::Running) {
        std::time_t when = static_cast<std::time_t>(g_last_checked);
        char text[64] = "";
        // localtime may return null, which leaves text empty.
        if (const std::tm *local = std::localtime(&when))
            std::strftime(text, sizeof text, "%b %d, %H:%M", local);
        ImGui::SameLine();
        ImGui::TextDisabled("(%s)", text);
    }
    if (!g_version.empty()) {
        if (ImGui::Button(("Update to v" + g_version).c_str()))
            g_stage = Stage::Confirm;
        ui_target("home.update");
        ImGui::SameLine();
        if (ImGui::SmallButton("What's new"))
            pcui::open_path(g_url);
    } else if (install().installed && game_behind(install())) {
        const Install &in = install();
        // Both labels get a commit or neither does, so they compare like with like.
        const bool build = other_build(in);
        std::string installed = build_label(in.version, build ? in.source_commit : "");
        std::string target = build_label(payload_version(), build ? payload_commit() : "");
        ImGui::TextWrapped("Play starts %s. Finish updating to %s when ready.", installed.c_str(), target.c_str());
        if (ImGui::SmallButton("Finish game update"))
            start_update_build();
        ui_target("home.build-update");
    }
    ImGui::Separator();
}
