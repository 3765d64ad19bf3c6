// "UNINSTALL": the choice, the working step and the end, drawn from g_removal.
#include "uninstall.h"

#include "app.h"
#include "app_screens.h"
#include "pc_ui_model.h"

#include <imgui.h>

namespace app {

namespace {

// Draws the uninstall page as one of three views, picked each frame from g_removal.state: the
// choice, the progress or the outcome. The choice view writes the player's decision into g_removal
// and calls start_removal(). The other two views read their texts from g_removal while holding its
// lock. "Close" after a finished removal runs removal_cleanup() first and then asks the caller to
// leave through result.
const ImVec4 k_error_colour(1.0f, 0.45f, 0.4f, 1.0f);

void choice(UiResult *) {
    const Install &in = install();
    ImGui::TextWrapped("This removes Vantor Olvane from this computer:");
    ImGui::BulletText("the game built in %s", in.root.u8string().c_str());
    ImGui::Bullet();
    ImGui::TextWrapped(
        "its Steam shortcut and artwork, if this app added them (Steam is closed and started again if it "
        "is running)");
    if (removes_itself()) // a development copy stays where it is
        ImGui::BulletText("this app and its desktop shortcut, when you close it afterwards");
    ImGui::Spacing();
    // The box edits g_removal.data directly, so the decision is already stored when
    // start_removal() runs.
    ImGui::Checkbox("Also delete the data folder", &g_removal.data);
    ui_target("uninstall.data");
    ImGui::TextDisabled("%s", in.data.u8string().c_str());
    if (g_removal.data)
        ImGui::TextWrapped("It holds the copy of your dump, your saves, settings, mods and Upscaled Original Textures. "
                           "Your saves, custom fighter unlocks and settings are copied and verified first, to:\n%s",
                           backup_outside(g_removal.backup, in.data, in.root, true).u8string().c_str());
    else
        ImGui::TextWrapped("It stays, with your saves, settings and mods, for when you install again.");
    ImGui::Spacing();
    if (!g_form_error.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, k_error_colour);
        ImGui::TextWrapped("%s", g_form_error.c_str());
        ImGui::PopStyleColor();
    }
    page_actions();
    const float size = ImGui::GetFontSize();
    if (pcui::play_button("UNINSTALL", ImVec2(10 * size, 1.8f * ImGui::GetFrameHeight()), 26))
        start_removal();
    ui_target("uninstall.start");
    ImGui::SameLine();
    if (ImGui::Button("Cancel") || back_pressed()) {
        // g_form_error is shared with the setup pages, which would show this page's old reason if
        // it stayed set.
        g_form_error.clear();
        g_screen = Screen::None;
    }
    ui_target("uninstall.cancel");
}

void working() {
    // The lock must cover the whole draw call: a change to step meanwhile could free the text
    // c_str() points to.
    std::lock_guard<std::mutex> hold(g_removal.lock);
    ImGui::TextWrapped("%s...", g_removal.step.c_str());
    ImGui::TextDisabled("Keep this window open until it finishes.");
}

void ended(int state, UiResult *result) {
    // Held until the function returns, so removal_cleanup() below runs under it and must not lock
    // this mutex again.
    std::lock_guard<std::mutex> hold(g_removal.lock);
    // Any state other than idle, working and done arrives here too and is shown as an error.
    if (state == k_removal_done) {
        ImGui::TextWrapped("Vantor Olvane is uninstalled.");
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, k_error_colour);
        ImGui::TextWrapped("%s", g_removal.error.c_str());
        ImGui::PopStyleColor();
    }
    // Either copy is enough for the line and the folder button. With only the saves copied the
    // line reads "Backed up saves to" and the folder.
    const bool backed_up = g_removal.saves_copied || g_removal.settings_copied;
    if (backed_up)
        ImGui::TextWrapped("Backed up%s%s to %s", g_removal.saves_copied ? " saves" : "",
                           g_removal.settings_copied ? " settings" : "", g_removal.backup.u8string().c_str());
    if (!g_removal.notes.empty())
        ImGui::TextWrapped("%s", g_removal.notes.c_str());
    // A development copy is left where it is on Close: saying it goes would be untrue.
    if (state == k_removal_done && removes_itself())
        ImGui::TextWrapped("The app removes itself when you close it.");
    ImGui::Spacing();
    page_actions();
    if (backed_up) {
        if (ImGui::Button("Open the saves folder"))
            pcui::open_path(g_removal.backup.u8string());
        ui_target("uninstall.saves");
        ImGui::SameLine();
    }
    if (ImGui::Button("Close")) {
        // After a failed removal "Close" just leaves, without the cleanup.
        if (state == k_removal_done)
            removal_cleanup();
        if (result)
            result->leave = true;
    }
    ui_target("uninstall.close");
}

} // namespace

void uninstall_page(float width, float height, UiResult *result) {
    page_begin(width, height, "UNINSTALL");
    // Read once, so the view chosen and the state passed to ended() agree even if the value
    // changes during the frame.
    const int state = g_removal.state.load();
    if (state == k_removal_idle)
        choice(result);
    else if (state == k_removal_working)
        working();
    else
        ended(state, result);
    page_end();
}

} // namespace app
