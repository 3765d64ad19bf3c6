// Home: the hero art, "READY TO PLAY" with the game's version, why PLAY is held back, the game's last error, the
// five destinations, the quick graphics fields and the connected controllers.
#include <cfloat>
#include <cstring>

#include "input_host.h"
#include "olvane_settings.h"
#include "pc_ui_model.h"

const char *pc_app_game_version();

namespace {

struct Destination {
    const char *label;
    // Serves twice: it is the name given to ui_target and the text that the caller's focus
    // argument is compared with.
    const char *target;
    const char *alias; // a second target name, or null
    // Returned to the caller when the button is pressed. No row uses 0, because 0 is
    // draw_destinations' answer for "nothing pressed".
    int route;
};

// Two columns, filled row by row.
const Destination g_destinations[] = {
    {"Settings", "Settings", "Advanced", 1}, {"Controls", "Configure", nullptr, 2}, {"Mods##Mods", "Mods", nullptr, 3},
    {"Songs", "Songs", nullptr, 5},          {"Help", "Help", nullptr, 4},
};

void draw_hero(float width, float height, float s) {
    // The hero takes 30% of the width, 360 of 1200. The SameLine at the end places the next child,
    // "home tasks", to its right with a gap of 20 scaled units.
    float hero_width = width * 0.3f;
    ImGui::BeginChild("hero", ImVec2(hero_width, height), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground);
    // The window's screen position: the brickwork starts there, and the poster 45 scaled units
    // further down, below the text line.
    ImVec2 origin = ImGui::GetWindowPos();
    pcui::brickwork(origin, ImVec2(hero_width, height), s);
    ImGui::TextWrapped("VELDMOOR / 2004 / OLVANE");
    pcui::poster(ImVec2(origin.x, origin.y + 45 * s), ImVec2(ImGui::GetWindowWidth() - 10 * s, 290 * s), s);
    ImGui::EndChild();
    ImGui::SameLine(0, 20 * s);
}

void draw_hold_reason() {
    // At most one reason is shown, and the order of the tests decides which. Recovery comes first
    // because it waits for the player, while the other two end by themselves.
    const char *reason = nullptr;
    if (pcui::mod_recovery_needed())
        reason = "Play is unavailable until an interrupted mod installation is recovered. Open Mods to fix it.";
    else if (pcui::save_import_busy())
        reason = "Finishing save import. Play will be available when it finishes.";
    else if (pcui::mod_busy())
        reason = "Finishing a mod operation. Play will be available when it finishes.";
    if (reason)
        ImGui::TextWrapped("%s", reason);
}

void draw_last_error() {
    // Read without an argument here; the Dismiss button calls it again with true.
    std::string message = pcui::last_error();
    if (message.empty())
        return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.5f, 0.45f, 1.0f));
    ImGui::TextWrapped("The game stopped with an error last time:");
    ImGui::PopStyleColor();
    // TextUnformatted does not wrap by itself, so wrapping at the window's edge (0) is switched on
    // around it. The message is not used as a format, so a percent sign in it is harmless.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(message.c_str());
    ImGui::PopTextWrapPos();
    bool dismiss = ImGui::SmallButton("Dismiss");
    ui_target("Dismiss error");
    if (dismiss)
        pcui::last_error(true);
}

// Draws the buttons and returns the pressed one's route, or 0. focus may be null; otherwise it
// names the target that should get keyboard focus.
int draw_destinations(const char *focus, float s) {
    int route = 0;
    if (!ImGui::BeginTable("destinations", 2, ImGuiTableFlags_SizingStretchSame))
        return 0;
    for (const Destination &d : g_destinations) {
        ImGui::TableNextColumn();
        const char *label = d.label;
        // The hidden id keeps one identity for focus, navigation and scripts whichever label shows.
        if (d.route == 3 && pcui::mod_updates_available() > 0)
            label = "Mods (Updates Available)##Mods";
        // Has to come before the button, because SetKeyboardFocusHere acts on the next widget.
        if (focus && std::strcmp(focus, d.target) == 0)
            ImGui::SetKeyboardFocusHere();
        if (pcui::navigation_button(label, ImVec2(-FLT_MIN, 44 * s)))
            route = d.route;
        ui_target(d.target);
        if (d.alias)
            ui_target(d.alias);
    }
    ImGui::EndTable();
    return route;
}

} // namespace

extern "C" UiHomeResult ui_launcher_home(float width, float height, const char *focus) {
    UiHomeResult result{};
    // A font scale of zero or less counts as 1, so that no size below collapses to nothing.
    float s = ImGui::GetStyle().FontScaleMain > 0 ? ImGui::GetStyle().FontScaleMain : 1.0f;
    if (pcui::home_hero_shown(width, height, s))
        draw_hero(width, height, s);

    ImGui::BeginChild("home tasks", ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
    pcui::heading("READY TO PLAY", 26 * s);
    ImGui::TextDisabled("Game v%s", pc_app_game_version());
    draw_hold_reason();
    draw_last_error();
    // The only field filled in here; the rest of the result keeps the zeros from its
    // initialisation.
    result.route = draw_destinations(focus, s);
    ImGui::Separator();
    ui_home_fields();
    ImGui::Separator();
    ui_home_devices();
    ImGui::EndChild();
    return result;
}

extern "C" void ui_home_fields(void) {
    float s = ImGui::GetStyle().FontScaleMain > 0 ? ImGui::GetStyle().FontScaleMain : 1.0f;
    pcui::experience_widget();
    ImGui::Spacing();
    // Two columns need 480 scaled units: 480 at scale 1, 720 at scale 1.5. Below that the second
    // setting moves under the first.
    int columns = ImGui::GetContentRegionAvail().x >= 480 * s ? 2 : 1;
    if (ImGui::BeginTable("quick graphics", columns)) {
        ImGui::TableNextColumn();
        pcui::setting_widget(olvane_settings_find("display", "fullscreen"), "Display mode", true);
        // Ends the cell on a line without a frame, so the next column's label is not lowered to the combo's text.
        ImGui::Dummy(ImVec2(0, 0));
        ImGui::TableNextColumn();
        pcui::setting_widget(olvane_settings_find("display", "render_scale"), "Graphics quality", true);
        ImGui::EndTable();
    }
    // Cheap on most frames, since refresh_packs returns early while the selection and the folder
    // are unchanged.
    pcui::refresh_packs();
    bool enabled = olvane_settings_get("textures", "enabled", 0) != 0;
    ImGui::TextWrapped("Texture mods: %s",
                       pcui::texture_mods_state(pcui::packs_installed(), pcui::packs_available(), enabled));
}

extern "C" void ui_home_devices(void) {
    bool any = false;
    for (int slot = 0; slot < 4; ++slot) {
        char name[64] = {0};
        // An empty slot draws nothing but keeps its number: a single pad in slot 2 is listed as
        // "Player 3".
        if (xbox_HostInputSlotInfo(slot, name, sizeof name) == INPUT_HOST_SLOT_EMPTY)
            continue;
        any = true;
        ImGui::TextWrapped("Player %d: %s", slot + 1, name);
    }
    if (!any)
        ImGui::TextDisabled("No controller connected / keyboard available");
}
