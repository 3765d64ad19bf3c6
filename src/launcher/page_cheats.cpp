// Cheats: the fight cheats, the Story hero swap over the game's fighter roster, and the permanent unlock of every
// fighter and venue behind a confirmation.
//
//   Roster        read once per process from the game's fighter table
//   Hero picker   the "Play Story fights as" combo
//   Page          page_cheats and the permanent unlocks block
#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "olvane_settings.h"
#include "pc_mods.h"
#include "pc_ui_model.h"

namespace pcui {

namespace {

// ---- Roster -----------------------------------------------------------------------------------------------------

std::vector<Fighter> g_roster;
bool g_roster_read = false;

const ImVec4 k_prompt_colour(1.0f, 0.75f, 0.2f, 1.0f);

void read_roster() {
    if (g_roster_read)
        return;
    // Set whatever the read returns: an empty roster is kept for the rest of the process instead
    // of the file being read again on every frame.
    g_roster_read = true;
    g_roster = read_roster_file();
}

// ---- Hero picker ------------------------------------------------------------------------------------------------

void hero_picker() {
    OlvaneSetting *setting = olvane_settings_find("cheats", "story_hero");
    if (!setting)
        return;
    read_roster();
    bool locked = setting_locked(setting);
    // A locked setting shows value, an unlocked one the stored choice that this combo edits.
    int value = locked ? setting->value : setting->stored;

    const char *off = "Off (your own fighter)";
    // Negative means off. An id the roster does not hold, say 12, is shown as "Fighter 12", so the
    // choice stays visible even when the roster is empty.
    std::string shown = value < 0 ? off : "Fighter " + std::to_string(value);
    for (const Fighter &f : g_roster)
        if (value >= 0 && f.id == value) {
            shown = f.name;
            break;
        }

    int chosen = value;
    // At least 14 font sizes, and wide enough that "Off (your own fighter)" or a name is not cut off in the box.
    float widest = ImGui::CalcTextSize(off).x;
    for (const Fighter &f : g_roster)
        widest = std::max(widest, ImGui::CalcTextSize(f.name.c_str()).x);
    // The frame height covers the combo's arrow button, the padding both sides of the text.
    float fits = widest + ImGui::GetFrameHeight() + 2 * ImGui::GetStyle().FramePadding.x;
    float room = ImGui::GetContentRegionAvail().x * 0.6f; // the label stays beside it
    // With font size 20 the floor is 280. A text of 300 that needs 344 gets 344 on a page 600
    // wide, where room is 360; on a page 400 wide room is 240 and the floor of 280 wins.
    ImGui::SetNextItemWidth(std::max(14 * ImGui::GetFontSize(), std::min(fits, room)));
    ImGui::BeginDisabled(locked);
    if (ImGui::BeginCombo(friendly("cheats", "story_hero"), shown.c_str())) {
        if (ImGui::Selectable(off, value < 0))
            chosen = -1;
        ui_target("cheats.story_hero.off");
        for (const Fighter &f : g_roster) {
            // The id keeps two fighters with the same name apart, as ImGui would otherwise derive
            // equal ids from the labels.
            ImGui::PushID(f.id);
            if (ImGui::Selectable(f.name.c_str(), f.id == value))
                chosen = f.id;
            ImGui::PopID();
            ui_target(("cheats.story_hero." + std::to_string(f.id)).c_str());
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    // After EndCombo the last item is the combo box again, so the target, the hover test and the
    // tooltip below refer to the box and not to a list entry.
    ui_target("cheats.story_hero");
    // Disabled items normally report no hover; the flag lets a locked combo still explain itself.
    if ((ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) || ImGui::IsItemFocused()) && setting->help)
        set_help_text(setting->help);
    if (setting->help)
        item_tooltip(setting->help);
    // Picking the entry already shown leaves chosen equal to value, and nothing is written or
    // saved.
    if (chosen != value && olvane_settings_set("cheats", "story_hero", chosen) > 0)
        ui_save_settings();

    if (locked)
        ImGui::TextDisabled("%s", lock_line(setting).c_str());
    if (g_roster.empty()) {
        // Wrapped: the line is longer than a narrow window's page.
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
        // TextDisabled does not wrap, so its colour is pushed around TextWrapped instead.
        ImGui::TextWrapped("The fighter list comes from the game's fighter.xml (game/fighter.xml), which was not "
                           "found.");
        ImGui::PopStyleColor();
    }
}

// ---- Permanent unlocks ------------------------------------------------------------------------------------------

void permanent_unlocks() {
    ImGui::SeparatorText("Permanent profile changes");
    // Turning the setting off takes effect at the click; turning it on goes through the popup
    // below.
    if (olvane_settings_get("debug", "unlock_all", 0)) {
        ImGui::TextWrapped("Unlock all is enabled. Turning it off does not undo saved unlocks.");
        bool off = ImGui::Button("Turn off unlock all");
        ui_target("cheats.unlock_all.off");
        if (off && olvane_settings_set("debug", "unlock_all", 0) >= 0)
            ui_save_settings();
    } else {
        // OpenPopup and BeginPopupModal must use the same name at the same ID stack level, or the
        // popup never appears.
        if (ImGui::Button("Unlock all fighters and venues..."))
            ImGui::OpenPopup("Permanent unlocks");
        ui_target("cheats.unlock_all");
    }

    float scale = ui_scale();
    ImVec2 area = ImGui::GetIO().DisplaySize;
    // Leaves 24 units of the display free each way: 640x400 allows at most 616x376. The floor of 1
    // keeps the limits positive on a tiny display.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(std::max(1.0f, area.x - 24), std::max(1.0f, area.y - 24)));
    // Reached on every frame, as a modal must be submitted each time to stay open. EndPopup may be
    // called only when this returned true.
    if (!ImGui::BeginPopupModal("Permanent unlocks", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // An auto-sized window takes its width from its contents, so wrapped text needs a wrap
    // position of its own. At scale 2 on a display 640 wide this is min(840, 560) = 560 past the
    // cursor.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(1.0f, std::min(420 * scale, area.x - 80)));
    ImGui::TextWrapped("This can permanently save unlocks to your Story profile. Turning it off will not restore your "
                       "previous progress. Back up your saves in Help first.");
    ImGui::PopTextWrapPos();
    bool enable = ImGui::Button("Enable permanent unlocks");
    ui_target("cheats.unlock_all.confirm");
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel");
    ui_target("cheats.unlock_all.cancel");
    if (enable) {
        if (olvane_settings_set("debug", "unlock_all", 1) >= 0)
            ui_save_settings();
        // The popup closes even when the setting was not accepted; only the save depends on the
        // result.
        ImGui::CloseCurrentPopup();
    } else if (cancel || back_pressed_now()) {
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace

// ---- Page -------------------------------------------------------------------------------------------------------

void page_cheats() {
    ImGui::SeparatorText("Fights");
    settings_group("cheats", {"infinite_health", "max_rampage", "no_regen", "fighter_size"});
    ImGui::TextWrapped("Fight cheats apply as you change them, in every mode, and are never saved into a profile. Max "
                       "Rampage fills the meter five seconds into a fight; start Rampage as usual. Giant and tiny "
                       "change only the picture: reach and collision stay the same.");

    ImGui::SeparatorText("Story fights");
    hero_picker();
    ImGui::TextWrapped("Story fights are played as that fighter, with their look and moves. Cutscenes, the crib and "
                       "the shops still show your own fighter. Nothing is saved into your profile.");

    ImGui::SeparatorText("Story profile");
    ImGui::PushStyleColor(ImGuiCol_Text, k_prompt_colour);
    ImGui::TextWrapped("These change the Story profile you are playing. Once the game saves, the change is permanent "
                       "and cannot be undone. Copy your save folder first (Help, Saves).");
    ImGui::PopStyleColor();
    ImGui::TextWrapped("Open the in-game overlay while you play Story to use these.");

    // Drawn last and without a condition, so the popup is submitted whichever of the two buttons
    // is showing.
    permanent_unlocks();
}

} // namespace pcui
