// The Controls page: the controller mapping, the keyboard and mouse bindings, and the players with a live
// controller test and rumble.
//
//   mapping      - page_pad_buttons: which physical control acts as each Xbox control
//   keyboard     - page_keyboard: up to four keys or mouse buttons per Xbox control
//   controllers  - page_controllers and draw_stick: players, the live test, the input settings
#include <algorithm>
#include <cfloat>
#include <initializer_list>
#include <string>

#include "input_host.h"
#include "olvane_settings.h"
#include "page_controls_model.h"
#include "pc_input.h"
#include "pc_ui_model.h"

namespace pcui {

namespace {

const ImVec4 k_prompt(1.0f, 0.75f, 0.2f, 1.0f);

// The screen's common save step after every change.
void commit() { ui_save_settings(); }

// Starts the table row itself, so pad_row and key_row call it only after finding their setting; a
// control without one leaves no empty row. The frame padding brings the label level with the
// buttons beside it.
void row_label(int control) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(control_label(control));
}

// One row of buttons on a line, as wide as it is drawn.
float buttons_width(std::initializer_list<const char *> labels) {
    const ImGuiStyle &style = ImGui::GetStyle();
    // The list must not be empty, since size() is unsigned and 0 - 1 would wrap. For labels 50 and
    // 60 wide, padding 4 and spacing 8 the result is 8 + 58 + 68 = 134.
    float width = style.ItemSpacing.x * static_cast<float>(labels.size() - 1);
    for (const char *label : labels)
        width += ImGui::CalcTextSize(label).x + 2 * style.FramePadding.x;
    return width;
}

// The last column holds the wider of a row's two button sets: fitted to its contents, it would widen the moment a
// capture starts and shift every row, putting another button under the pointer that just clicked.
bool begin_binding_table(const char *id, const char *middle, float middle_weight, float buttons) {
    // On false no table is open, and the caller must return without calling EndTable.
    if (!ImGui::BeginTable(id, 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp))
        return false;
    ImGui::TableSetupColumn("Xbox control", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    // The stretch columns share what the fixed one leaves: with weight 1.6 the middle column gets
    // 1.6 parts out of 2.6.
    ImGui::TableSetupColumn(middle, ImGuiTableColumnFlags_WidthStretch, middle_weight);
    ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, buttons);
    return true;
}

// ---- mapping --------------------------------------------------------------------------------------------------------

void pad_row(int control) {
    const char *key = xbox_InputMap_ControlName(control);
    OlvaneSetting *setting = olvane_settings_find("gamepad", key);
    if (!setting)
        return;
    // The rows repeat the labels "##src", "Detect" and "Default"; the key on the ID stack keeps
    // them apart. Each way out from here needs its PopID.
    ImGui::PushID(key);
    row_label(control);
    ImGui::TableSetColumnIndex(1);
    // While this row waits for a press, the prompt and Cancel replace the list and the buttons, so
    // the binding cannot be changed by two ways at once.
    if (ui_capturing_for(UI_CAPTURE_PAD, "gamepad", key)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(k_prompt, "Press a button on your pad...");
        ImGui::TableSetColumnIndex(2);
        if (ImGui::Button("Cancel"))
            ui_capture_cancel();
        ImGui::PopID();
        return;
    }
    int shown = shown_source(setting->stored_text);
    // A tiny negative width stretches the combo to the right edge of its column.
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo("##src", xbox_InputMap_SourceName(shown))) {
        for (int source = 0; source < INPUT_SRC_COUNT; ++source) {
            bool selected = source == shown;
            if (ImGui::Selectable(xbox_InputMap_SourceName(source), selected)) {
                // The setting holds the source's name, not its number; shown_source turns the
                // stored text back into an index for the list.
                olvane_settings_set_text("gamepad", key, xbox_InputMap_SourceName(source));
                commit();
            }
            // Opening the list puts keyboard or pad navigation on the current entry.
            if (selected)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::TableSetColumnIndex(2);
    if (ImGui::Button("Detect"))
        ui_capture_start(UI_CAPTURE_PAD, "gamepad", key, false);
    ImGui::SameLine();
    if (ImGui::Button("Default")) {
        olvane_settings_reset_to_default("gamepad", key);
        commit();
    }
    ImGui::PopID();
}

// ---- keyboard -------------------------------------------------------------------------------------------------------

void key_row(int control) {
    const char *key = xbox_InputMap_ControlName(control);
    // Checked before PushID, so this early return has nothing to pop.
    if (!olvane_settings_find("keyboard", key))
        return;
    ImGui::PushID(key);
    row_label(control);
    ImGui::TableSetColumnIndex(1);
    ImGui::AlignTextToFramePadding();
    if (ui_capturing_for(UI_CAPTURE_KEY, "keyboard", key)) {
        ImGui::TextColored(k_prompt, "Press a key, side button or wheel...");
        ImGui::TableSetColumnIndex(2);
        // Clicks on the window are never captured, so the two main buttons are offered here.
        if (ImGui::Button("Left click"))
            capture_commit_key(INPUT_VK_LBUTTON);
        ImGui::SameLine();
        if (ImGui::Button("Right click"))
            capture_commit_key(INPUT_VK_RBUTTON);
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            ui_capture_cancel();
        ImGui::PopID();
        return;
    }
    std::string text = get_text("keyboard", key);
    // An empty binding is shown with the same word that Clear stores.
    ImGui::TextUnformatted(text.empty() ? "none" : text.c_str());
    ImGui::TableSetColumnIndex(2);
    if (ImGui::Button("Add"))
        ui_capture_start(UI_CAPTURE_KEY, "keyboard", key, true);
    ImGui::SameLine();
    if (ImGui::Button("Clear")) {
        olvane_settings_set_text("keyboard", key, "none");
        commit();
    }
    ImGui::SameLine();
    if (ImGui::Button("Default")) {
        olvane_settings_reset_to_default("keyboard", key);
        commit();
    }
    ImGui::PopID();
}

// ---- controllers ----------------------------------------------------------------------------------------------------

void draw_stick(const char *id, float x, float y, float radius) {
    // x and y are expected in about -1..1, with y positive upwards.
    ImGui::PushID(id);
    ImVec2 corner = ImGui::GetCursorScreenPos();
    ImVec2 centre(corner.x + radius, corner.y + radius);
    ImDrawList *draw = ImGui::GetWindowDrawList();
    draw->AddCircle(centre, radius, IM_COL32(150, 150, 150, 255), 24, 2.0f);
    // Screen y grows downwards, hence the minus. With radius 20, a stick pushed fully right puts
    // the dot's centre 18 to the right of the middle, and the dot's own radius is 3.2.
    draw->AddCircleFilled(ImVec2(centre.x + x * radius * 0.9f, centre.y - y * radius * 0.9f), radius * 0.16f,
                          IM_COL32(255, 190, 50, 255));
    // Draw list calls take no room in the layout. The dummy reserves the square, so that SameLine
    // puts the next item beside the circle.
    ImGui::Dummy(ImVec2(2 * radius, 2 * radius));
    ImGui::PopID();
}

void player_line(int slot, const InputPadMap &map) {
    // Starts as an empty string, so it is readable text even if the call writes nothing to it.
    char name[64] = "";
    int kind = xbox_HostInputSlotInfo(slot, name, sizeof name);
    // The rumble button has the same label for every player, so the slot number tells them apart.
    ImGui::PushID(slot);
    ImGui::Text("Player %d:", slot + 1);
    ImGui::SameLine();
    if (kind == INPUT_HOST_SLOT_EMPTY) {
        ImGui::TextDisabled("nothing connected");
        ImGui::PopID();
        return;
    }
    ImGui::TextUnformatted(name);
    // A slot played by the keyboard alone ends after its name: it has no pad to rumble or to test.
    if (kind == INPUT_HOST_SLOT_PAD || kind == INPUT_HOST_SLOT_PAD_AND_KEYBOARD) {
        ImGui::SameLine();
        if (ImGui::SmallButton("Test rumble"))
            xbox_HostInputRumbleTest(slot);
        InputRaw raw;
        // Without a snapshot of the pad the live test is left out for this frame, while the name
        // and the rumble button stay.
        if (xbox_HostInputRawPad(slot, &raw)) {
            XBOX_GAMEPAD pad;
            // The raw snapshot goes through the map passed in, so the circles and the text line
            // show the mapped result and not the physical controls.
            xbox_InputMap_PadMap(&map, &raw, &pad);
            float radius = 1.6f * ImGui::GetFontSize();
            ImGui::Indent();
            // Scales the signed 16-bit range: 16384 gives about 0.5, and -32768 falls a hair
            // beyond -1, which only moves the dot slightly.
            draw_stick("left", pad.sThumbLX / 32767.0f, pad.sThumbLY / 32767.0f, radius);
            ImGui::SameLine();
            draw_stick("right", pad.sThumbRX / 32767.0f, pad.sThumbRY / 32767.0f, radius);
            ImGui::SameLine();
            // The group makes the two text lines one item, which SameLine can place beside the
            // circles as a block.
            ImGui::BeginGroup();
            ImGui::TextDisabled("what the game sees:");
            ImGui::TextUnformatted(pad_test_line(pad).c_str());
            ImGui::EndGroup();
            ImGui::Unindent();
        }
    }
    ImGui::PopID();
}

void page_pad_buttons() {
    ImGui::TextWrapped(
        "Which physical button acts as each Xbox control. Choose from the list, or press Detect and then "
        "the button on your pad. Names are positional: south is the bottom face button (Xbox A, "
        "PlayStation cross), east the right one, west the left, north the top.");
    if (ImGui::Button("Reset controller bindings")) {
        // Each control is reset on its own and the settings are saved once, after the loop.
        for (int control = 0; control < INPUT_PAD_CONTROL_COUNT; ++control)
            olvane_settings_reset_to_default("gamepad", xbox_InputMap_ControlName(control));
        commit();
    }
    // The two lists are the row's normal buttons and the ones shown during a capture. A button
    // added to pad_row must be added here as well, or it will not fit the fixed column.
    if (!begin_binding_table("padmap", "Pad button", 1.6f,
                             std::max(buttons_width({"Detect", "Default"}), buttons_width({"Cancel"}))))
        return;
    for (int control = 0; control < INPUT_PAD_CONTROL_COUNT; ++control)
        pad_row(control);
    ImGui::EndTable();
}

void page_keyboard() {
    ImGui::TextWrapped("The keys and mouse buttons that press each Xbox control. Each control takes up to four. Press "
                       "Add, then a key, a side or middle mouse button or a wheel notch (Esc cancels); the left and "
                       "right buttons have buttons of their own while you are adding. F11 and Alt+Enter are full "
                       "screen and cannot be bound.");
    if (ImGui::Button("Reset all to default")) {
        for (int control = 0; control < INPUT_CONTROL_COUNT; ++control)
            olvane_settings_reset_to_default("keyboard", xbox_InputMap_ControlName(control));
        commit();
    }
    // Without this setting the note is left out and the table follows directly. The note shows the
    // stored choice.
    if (const OlvaneSetting *player = olvane_settings_find("input", "keyboard_player")) {
        char choice[64];
        ImGui::SameLine();
        ImGui::TextDisabled("Keyboard and mouse play as: %s",
                            olvane_settings_format(player, player->stored, choice, sizeof choice));
    }
    // As in the pad table, these lists must match the buttons key_row draws in its two states.
    if (!begin_binding_table("keys", "Keys", 1.8f,
                             std::max(buttons_width({"Add", "Clear", "Default"}),
                                      buttons_width({"Left click", "Right click", "Cancel"}))))
        return;
    for (int control = 0; control < INPUT_CONTROL_COUNT; ++control)
        key_row(control);
    ImGui::EndTable();
}

void page_controllers() {
    ImGui::SeparatorText("Players");
    InputPadMap map;
    // Fetched once per drawn page, so the four players' lines are all worked out from the same
    // mapping.
    pc_input_current_padmap(&map);
    for (int slot = 0; slot < 4; ++slot)
        player_line(slot, map);
    ImGui::TextWrapped("Press buttons and push the sticks to check them. The circles show the sticks after the dead "
                       "zones below.");

    ImGui::SeparatorText("Who plays");
    settings_group("input", {"keyboard_player", "rumble"});

    // A closed header returns false, and the settings under it are not submitted at all in that
    // frame.
    if (ImGui::CollapsingHeader("Stick and trigger calibration"))
        settings_group("gamepad", {"left_deadzone", "right_deadzone", "trigger_threshold", "button_threshold"});

    if (ImGui::CollapsingHeader("Advanced controls")) {
        settings_group("input", {"players"});
        ImGui::TextWrapped("0 means Automatic. Reserved slots let controllers join after the game starts.");
        settings_group("input", {"backend"});
        settings_group("gamepad", {"left_stick", "right_stick"});
        settings_group("input",
                       {"rumble_floor", "rumble_min_ms", "rumble_on_connect", "hide_cursor", "confine_cursor"});
        // The groups named here include "gamepad" and "keyboard", which hold the bindings edited
        // in the two tables, as well as the settings listed above.
        reset_topic("Reset controls to factory defaults", {"input", "gamepad", "keyboard"});
    }
}

} // namespace

// Called while a frame is being built. Bindings are set and saved in the same pass that sees the
// click, so there is no separate apply step.
void controls_page() {
    if (ImGui::CollapsingHeader("Controller mapping"))
        page_pad_buttons();
    if (ImGui::CollapsingHeader("Keyboard and mouse"))
        page_keyboard();
    // Not under a header of its own, so the players and their live test stay in view while both
    // binding tables are folded.
    page_controllers();
}

} // namespace pcui
