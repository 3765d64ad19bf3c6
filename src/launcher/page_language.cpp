// Language & access: the in-game overlay's key and pad buttons, the game's language and subtitles, the UI size.
#include "olvane_settings.h"
#include "pc_ui_model.h"

namespace pcui {

namespace {

const ImVec4 k_prompt_colour(1.0f, 0.75f, 0.2f, 1.0f);

// Draws the name, the current key and a Change button on one line. While a capture for this
// setting runs, a prompt takes the place of the key and the button.
void overlay_key_row() {
    OlvaneSetting *setting = olvane_settings_find("ui", "overlay_key");
    if (!setting)
        return;
    ImGui::AlignTextToFramePadding(); // level with the Change button beside it
    ImGui::Text("%s:", friendly("ui", "overlay_key"));
    ImGui::SameLine();
    // The capture is asked about by section and key, so one running for another setting does not
    // show its prompt here. Returning early also leaves Change undrawn, so a second capture cannot
    // be started from this row.
    if (ui_capturing_for(UI_CAPTURE_KEY, "ui", "overlay_key")) {
        ImGui::TextColored(k_prompt_colour, "Press a key...");
        return;
    }
    // The stored text is shown as it is, without being read as a format.
    ImGui::TextUnformatted(setting->stored_text);
    ImGui::SameLine();
    // One key opens the overlay, so a new one replaces the old.
    if (ImGui::Button("Change##overlaykey"))
        ui_capture_start(UI_CAPTURE_KEY, "ui", "overlay_key", false);
    ui_target("ui.overlay_key");
}

} // namespace

// The mode is unnamed because the page draws the same in each one.
void page_general(UiMode) {
    ImGui::SeparatorText("In-game overlay");
    overlay_key_row();
    setting_widget(olvane_settings_find("ui", "overlay_pad"));
    ImGui::TextWrapped(
        "The overlay opens and closes with the key above or the pad buttons. A combination joined with + "
        "(for example left_stick_click+right_stick_click) is held for half a second. While it is open "
        "the game sees no input and keeps running.");

    ImGui::SeparatorText("Language and subtitles");
    settings_group("language", {"game", "story_subtitles", "voice_subtitles", "subtitle_size"});
    // An empty pack name means that no language mod is chosen. The note appears only when one is,
    // as the language picked above has no effect then.
    if (!get_text("language", "pack").empty())
        ImGui::TextWrapped("A language mod is on (Mods page), so the game uses its language; the game language above "
                           "applies when no language mod is on.");
    ImGui::TextWrapped("French is built into the game: menus and Story subtitles in French, with the voices and menu "
                       "icons in English. The game has English subtitles for every Story cutscene but shows them only "
                       "in the opening one (in French, in all of them). Choose all cutscenes to see them everywhere; a "
                       "language mod asks for them itself. Both apply on the next launch.");

    ImGui::SeparatorText("Appearance");
    settings_group("ui", {"scale"});
}

} // namespace pcui
