// The two pages that act on an install that is there: "REPAIR AND RECOVERY" (the game update when the game is
// behind, Repair, Rebuild game, disk optimisation and the Steam shortcut) and "FINISH YOUR UPDATE", the offer shown at
// start when the installed game is older than the one this app builds.
//
//   Labels        installed_label
//   Repair page   maintenance_page
//   Update offer  update_ready_page
#include "app_screens.h"

#include "app.h"
#include "disk_optimization.h"
#include "steam.h"

#include <imgui.h>

namespace app {

namespace {

// Draws the two pages that work on an installed game and start its update, repair or rebuild. Both
// read install() afresh each frame, compare its label with the one this app builds, and show
// g_form_error when there is one. Work begins through start or start_update_build, and going back
// to the launcher means setting g_screen to None, which screen_draw acts on in the next frame.
const ImVec4 k_error_colour(1.0f, 0.45f, 0.4f, 1.0f);

// The text goes in as an argument, not as the format, so a percent sign in a path or message is
// shown as it is.
void error_line(const std::string &text) {
    ImGui::PushStyleColor(ImGuiCol_Text, k_error_colour);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

} // namespace

// ---- Labels -------------------------------------------------------------------------------------------------------

std::string installed_label() {
    const Install &in = install();
    // The commit is passed only when other_build says so; otherwise the label is made from the
    // version alone.
    return build_label(in.version, other_build(in) ? in.source_commit : std::string());
}

// ---- Repair page --------------------------------------------------------------------------------------------------

void maintenance_page(float width, float height, UiResult *result) {
    const Install &in = install();
    page_begin(width, height, "REPAIR AND RECOVERY");
    ImGui::TextWrapped("Installed: v%s in %s", in.version.c_str(), in.root.u8string().c_str());
    ImGui::TextWrapped("Data: %s", in.data.u8string().c_str());
    ImGui::Spacing();
    // The same flag as the wizard's. Repair and Rebuild game pass it to start, and screen_open_hd
    // ticks it before this page opens.
    ImGui::Checkbox("Generate Upscaled Original Textures", &g_hd);
    ui_target("setup.hd");
    tools_row();
    ImGui::Spacing();
    if (!g_form_error.empty())
        error_line(g_form_error);

    // Decides the shape of the page: when true the Update section appears and Repair and Rebuild
    // game are off, so an older game has to be updated first.
    const bool older = in.installed && game_behind(in);
    if (older) {
        std::string have = installed_label(), want = target_label();
        ImGui::SeparatorText("Update");
        ImGui::TextWrapped("Your game is %s; this app builds %s. Update builds the game again from your dump with the "
                           "new version, in about three to ten minutes. Your saves, settings and mods are kept, and %s "
                           "stays playable until the new build is ready.",
                           have.c_str(), want.c_str(), have.c_str());
        ImGui::BeginDisabled(steam_busy());
        bool update = ImGui::Button(("Update to " + want).c_str());
        ImGui::EndDisabled();
        ui_target("setup.update");
        if (update)
            start_update_build();
    }

    // Repair and Rebuild work only on the version this app builds; no run starts while Steam's request runs.
    const std::string root = in.root.u8string(), data = in.data.u8string();
    // With nothing installed older is false, so both buttons stay usable and the page can serve as
    // recovery after a problem at start.
    ImGui::BeginDisabled(older || steam_busy());
    ImGui::SeparatorText("Repair");
    ImGui::TextWrapped("Checks every file of this version and rebuilds only what is missing or changed. Your saves and "
                       "settings are kept.");
    bool repair = ImGui::Button("Repair");
    ui_target("setup.repair");
    ImGui::SeparatorText("Rebuild game");
    ImGui::TextWrapped("Builds this version again from nothing: analysis, translation and compile. About ten minutes. "
                       "The current build stays playable until the new one is ready.");
    bool rebuild = ImGui::Button("Rebuild game");
    ui_target("setup.rebuild");
    ImGui::EndDisabled();
    // Old text is cleared before the start, so what the page shows afterwards belongs to this try.
    // The empty dump argument means the field's path is not passed on, and root and data are
    // copies, so a change to install() during the call cannot alter them.
    if (repair) {
        g_form_error.clear();
        start("repair", "Repairing", root, data, "", g_hd);
    } else if (rebuild) {
        g_form_error.clear();
        start("rebuild", "Rebuilding", root, data, "", g_hd);
    }
    if (older)
        ImGui::TextDisabled("Repair and Clean Rebuild work on v%s, the version this app builds: update first.",
                            payload_version().c_str());

    ImGui::SeparatorText("Disk space");
    ImGui::TextWrapped("Check for unused space in save images and reclaim it while keeping your saves.");
    // Needs an install to inspect and no operation under way.
    ImGui::BeginDisabled(!in.installed || screen_busy());
    bool optimize = ImGui::Button("Optimize disk usage");
    ImGui::EndDisabled();
    ui_target("setup.optimize");
    if (optimize)
        screen_open_optimization();

    // Back while Steam's question is up answers the question, not the page.
    const bool steam_question = in.installed && steam_asking();
    // Drawn after steam_question is read: if the section closed its question on a back press
    // first, that same press could also leave the page below.
    if (in.installed)
        steam_section();

    ImGui::Spacing();
    page_actions();
    // Without an install the only way out is Quit, and the back key is not looked at.
    if (in.installed) {
        bool back = ImGui::Button("< Back to launcher");
        ui_target("Back");
        if (back || (back_pressed() && !steam_question)) {
            // Cleared on leaving, so the message does not turn up on the next screen that shows
            // g_form_error.
            g_form_error.clear();
            g_screen = Screen::None;
        }
    } else {
        if (ImGui::Button("Quit"))
            result->leave = true;
        ui_target("Quit");
    }
    page_end();
}

// ---- Update offer -------------------------------------------------------------------------------------------------

void update_ready_page(float width, float height) {
    // Kept in named strings because the c_str() pointers given to ImGui must stay valid through
    // each call.
    std::string have = installed_label(), want = target_label();
    page_begin(width, height, "FINISH YOUR UPDATE");
    if (just_updated())
        ImGui::TextWrapped("The app is updated to %s. The game update is still to come.", want.c_str());
    ImGui::TextWrapped(
        "Your game is %s. Update it to %s now: it is built again from your dump with the new version, in "
        "about three to ten minutes. Your saves, settings and mods are kept.",
        have.c_str(), want.c_str());
    ImGui::TextWrapped("Later opens the launcher, where Play starts %s and Check for updates offers the update again.",
                       have.c_str());
    tools_row();
    ImGui::Spacing();
    if (!g_form_error.empty())
        error_line(g_form_error);
    page_actions();

    ImVec2 size(12 * ImGui::GetFontSize(), 1.8f * ImGui::GetFrameHeight());
    bool build = pcui::play_button("UPDATE GAME", size, 26);
    ui_target("update.build");
    if (build) {
        start_update_build(); // a run that cannot start opens repair and recovery, which shows why
        // The window is still closed with page_end, as each Begin needs its End. Returning here
        // also skips Later, so a back press in the same frame cannot replace the screen the start
        // has chosen with None.
        return page_end();
    }
    ImGui::SameLine();
    bool later = ImGui::Button("Later");
    ui_target("update.later");
    // Changes nothing in the install: first_frame compares the versions again at a later start and
    // makes the offer again while the game is still behind.
    if (later || back_pressed())
        g_screen = Screen::None;
    page_end();
}

} // namespace app
