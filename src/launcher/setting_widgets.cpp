// One control per setting, drawn from the store and saved at once, with the lock of an environment override; the
// per-category reset and the Original / Modern experience chooser.
//
//   Setting widget      setting_widget and its controls by type, settings_group
//   Text edits          the edit that is typed but not yet saved
//   Reset               reset_topic
//   Experience          experience_widget
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"

namespace {

// ---- Text edits
// -------------------------------------------------------------------------------------------------------

// A string field's edit is set at every keystroke but saved only when the field is left.
bool g_edit_pending = false;

// ---- Experience
// -------------------------------------------------------------------------------------------------------

int g_proposed = 1;
std::string g_experience_error;

// The name under which ui_target knows a control: section and key joined by a dot, plus the tail
// for one choice in a list. The texture switch is "textures.enabled", and its combo entries end in
// ".off" and ".on".
std::string target_name(const OlvaneSetting *setting, const char *tail = nullptr) {
    std::string name = std::string(setting->section) + "." + setting->key;
    if (tail)
        name += tail;
    return name;
}

bool is_key(const OlvaneSetting *setting, const char *section, const char *key) {
    return std::strcmp(setting->section, section) == 0 && std::strcmp(setting->key, key) == 0;
}

// ---- Setting widget
// ---------------------------------------------------------------------------------------------------

// Number and choice controls are 14 font sizes wide. A face wider than the one that width suits would cut the longer
// choices, so then every such control grows alike to the longest choice of the catalogue: the rows keep one column.
float control_width() {
    // Measuring every choice of the catalogue is too much for each control in each frame, so the
    // result is kept until the ImGui context, the font or its size changes.
    static ImGuiContext *context = nullptr;
    static ImFont *font = nullptr;
    static float size = 0, need = 0;
    if (context != ImGui::GetCurrentContext() || font != ImGui::GetFont() || size != ImGui::GetFontSize()) {
        context = ImGui::GetCurrentContext();
        font = ImGui::GetFont();
        size = ImGui::GetFontSize();
        float widest = 0;
        // The render scale is a number setting whose labels come from a function, so the walk over
        // the choice lists below would miss them.
        for (int v = 1; v <= 4; ++v)
            widest = std::max(widest, ImGui::CalcTextSize(pcui::render_scale_label(v).c_str()).x);
        for (size_t i = 0, n = olvane_settings_count(); i < n; ++i) {
            const OlvaneSetting *setting = olvane_settings_at(i);
            if (!setting || setting->type != OLVANE_SETTING_ENUM || !setting->choices)
                continue;
            for (int c = 0; setting->choices[c]; ++c)
                widest = std::max(widest, ImGui::CalcTextSize(setting->choices[c]).x);
        }
        // Beside the text a combo needs its padding on both sides and a square arrow button as
        // wide as the frame is high.
        need = widest + 2 * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight();
    }
    // With a 20 pixel font the usual width is 280. A longest choice of 250, padding of 4 and a
    // frame of 28 need 286, so the controls become 286 wide.
    return std::max(14 * size, need);
}

// Only a positive result counts as a change. With zero or a negative one the control reports
// nothing and setting_widget does not save.
bool set_value(const OlvaneSetting *setting, int value) {
    return olvane_settings_set(setting->section, setting->key, value) > 0;
}

// A wide row gets a checkbox that carries its own label. A stacked row gets a combo instead, whose
// two entries are worded by bool_choice_label for this key.
bool bool_control(const OlvaneSetting *setting, const char *id, int value, bool stacked) {
    bool changed = false;
    if (!stacked) {
        bool on = value != 0;
        if (ImGui::Checkbox(id, &on))
            changed = set_value(setting, on ? 1 : 0);
        return changed;
    }
    // A tiny negative width makes ImGui stretch the control to the right edge; zero would mean its
    // default width.
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo(id, pcui::bool_choice_label(setting->key, value))) {
        for (int v = 0; v < 2; ++v) {
            if (ImGui::Selectable(pcui::bool_choice_label(setting->key, v), value == v))
                changed = set_value(setting, v);
            ui_target(target_name(setting, v ? ".on" : ".off").c_str());
        }
        ImGui::EndCombo();
    }
    return changed;
}

bool int_control(const OlvaneSetting *setting, const char *id, int value, bool stacked) {
    bool changed = false;
    // Matched by key alone, whatever the section. The entries store the scale itself, 1 to 4, not
    // a position counted from zero.
    if (std::strcmp(setting->key, "render_scale") == 0) {
        ImGui::SetNextItemWidth(stacked ? -FLT_MIN : control_width());
        if (ImGui::BeginCombo(id, pcui::render_scale_label(value).c_str())) {
            for (int v = 1; v <= 4; ++v) {
                if (ImGui::Selectable(pcui::render_scale_label(v).c_str(), value == v))
                    changed = set_value(setting, v);
                ui_target((target_name(setting, ".") + std::to_string(v)).c_str());
            }
            ImGui::EndCombo();
        }
        return changed;
    }
    ImGui::SetNextItemWidth(stacked ? -FLT_MIN : control_width());
    int v = value;
    // The span is computed in long long, since max minus min can overflow an int when the range
    // covers most of it. A range of 0 to 2000 still gets the slider; 0 to 2001 gets the number
    // field with steps of 10 and 100.
    if (static_cast<long long>(setting->max) - setting->min > 2000) {
        if (ImGui::InputInt(id, &v, 10, 100))
            changed = set_value(setting, v);
    } else if (pcui::slider_int(id, &v, setting->min, setting->max)) {
        changed = set_value(setting, v);
    }
    return changed;
}

bool enum_control(const OlvaneSetting *setting, const char *id, int value, bool stacked) {
    bool changed = false;
    const char *const *choices = setting->choices;
    int count = 0;
    // The choice list ends at a null pointer. A setting without a list counts zero choices and
    // gets an empty combo.
    while (choices && choices[count])
        ++count;
    ImGui::SetNextItemWidth(stacked ? -FLT_MIN : control_width());
    // A value outside the list shows a blank preview instead of reading past the array: with three
    // choices, 2 shows the last one and 3 shows nothing.
    const char *preview = value >= 0 && value < count ? choices[value] : "";
    if (ImGui::BeginCombo(id, preview)) {
        for (int i = 0; i < count; ++i) {
            if (ImGui::Selectable(choices[i], value == i))
                changed = set_value(setting, i);
            ui_target((target_name(setting, ".") + std::to_string(i)).c_str());
        }
        ImGui::EndCombo();
    }
    return changed;
}

// Each keystroke goes to the store at once, but true is returned only in the frame the field is
// left, so setting_widget saves once per edit. Until then g_edit_pending records that the store is
// ahead of the last save.
bool string_control(const OlvaneSetting *setting, const char *id, bool locked, bool stacked) {
    char buf[OLVANE_SETTING_TEXT_MAX];
    // The buffer is refilled every frame, so it must start from the text the store holds now. Text
    // longer than the buffer is cut and still terminated.
    std::snprintf(buf, sizeof buf, "%s", locked ? setting->value_text : setting->stored_text);
    ImGui::SetNextItemWidth(stacked ? -FLT_MIN : 22 * ImGui::GetFontSize());
    if (ImGui::InputText(id, buf, sizeof buf)) {
        olvane_settings_set_text(setting->section, setting->key, buf);
        g_edit_pending = true;
    }
    // This asks about the item drawn last, so nothing may be drawn between the text field and this
    // test.
    if (!ImGui::IsItemDeactivatedAfterEdit())
        return false;
    g_edit_pending = false;
    return true;
}

} // namespace

// Does nothing unless an edit is waiting, so it can be called at any moment. The flag is cleared
// first, so one edit leads to one save here even if that save fails; the footer then offers the
// retry.
extern "C" void ui_save_pending_edit(void) {
    if (!g_edit_pending)
        return;
    g_edit_pending = false;
    ui_save_settings();
}

namespace pcui {

// Catches a field that stopped being drawn in the middle of an edit, for example because the page
// changed: string_control then never sees it being left. ui_draw calls this before the widgets
// each frame, and an active item means that typing may still be going on.
void save_abandoned_edit() {
    if (g_edit_pending && !ImGui::IsAnyItemActive())
        ui_save_pending_edit();
}

// Draws one complete row: label, control, help, then lock or restart note. It saves a change
// itself, so the returned flag is information for the caller, not a request to save.
bool setting_widget(OlvaneSetting *setting, const char *label, bool stacked_arg) {
    if (!setting || !setting->section || !setting->key)
        return false;
    const char *text = label ? label : friendly(setting->section, setting->key);
    // When the pack list comes from the environment, the texture switch shows what that list
    // implies: off for an empty list, on for any other, whatever the switch itself has stored.
    bool pack_override = is_key(setting, "textures", "enabled") && olvane_settings_from_env("textures", "packs");
    // Kept apart from the next line because a narrow window also stacks the row. Only a caller
    // that asked for stacking loses the "(on Play)" note.
    bool quick = stacked_arg;
    // With a 16 pixel font, a row with less than 576 pixels left puts its label above the control.
    bool stacked = stacked_arg || ImGui::GetContentRegionAvail().x < 36 * ImGui::GetFontSize();
    bool locked = setting_locked(setting);
    int value = pack_override ? (get_text("textures", "packs").empty() ? 0 : 1)
                : locked      ? setting->value
                              : setting->stored;

    // Both parts are needed for a unique ID: stacked controls all share "##value", and two
    // sections may use the same key.
    ImGui::PushID(setting->section);
    ImGui::PushID(setting->key);
    if (stacked) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("%s", text);
        ImGui::PopStyleColor();
    }
    const char *id = stacked ? "##value" : text;
    // The lock is read once into a local, so BeginDisabled and EndDisabled stay paired even if the
    // control changes the setting in between.
    if (locked)
        ImGui::BeginDisabled();
    bool changed = false;
    switch (setting->type) {
    case OLVANE_SETTING_BOOL: changed = bool_control(setting, id, value, stacked); break;
    case OLVANE_SETTING_INT: changed = int_control(setting, id, value, stacked); break;
    case OLVANE_SETTING_ENUM: changed = enum_control(setting, id, value, stacked); break;
    case OLVANE_SETTING_STRING: changed = string_control(setting, id, locked, stacked); break;
    }
    ui_target(target_name(setting).c_str());
    // Must come before further text is drawn, since it asks about the control just drawn. Locked
    // controls still explain themselves, and focus counts so that keyboard and controller users
    // get help too. ui_draw empties the help text each frame, so it has to be set again here.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) || ImGui::IsItemFocused())
        set_help_text(setting->help && setting->help[0] ? setting->help : text);
    if (locked)
        ImGui::EndDisabled();
    if (setting->help && setting->help[0])
        item_tooltip(setting->help);

    if (locked) {
        ImGui::TextDisabled("%s", lock_line(setting).c_str());
    } else if (!quick && (setting->flags & OLVANE_SETTING_RESTART)) {
        if (!stacked)
            ImGui::SameLine();
        ImGui::TextDisabled("(on Play)");
    }
    ImGui::PopID();
    ImGui::PopID();

    // For text this is reached only when the field is left. The save also clears the footer's last
    // action message and records whether it failed.
    if (changed)
        ui_save_settings();
    return changed;
}

// Rows appear in the order of the keys given; a key the catalogue does not know is skipped.
void settings_group(const char *section, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        OlvaneSetting *setting = olvane_settings_find(section, key);
        if (setting)
            setting_widget(setting);
    }
}

// ---- Reset
// ------------------------------------------------------------------------------------------------------------

void reset_topic(const char *label, std::initializer_list<const char *> sections) {
    // The popup title is the same for every category, so the label in the ID keeps their dialogs
    // apart. Opening and beginning the popup must both happen under this ID.
    ImGui::PushID(label);
    bool open = ImGui::Button(label);
    ui_target((std::string("reset.") + label).c_str());
    if (open)
        ImGui::OpenPopup("Reset this category?");
    ImVec2 display = ImGui::GetIO().DisplaySize;
    // The dialog sizes itself to its content but stays 24 pixels smaller than the display. On a
    // display 20 pixels wide the limit would be -4, hence the floor of 1.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0),
                                        ImVec2(std::max(1.0f, display.x - 24), std::max(1.0f, display.y - 24)));
    if (ImGui::BeginPopupModal("Reset this category?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // A window that fits itself to its content gives text no width to wrap at, so one is set
        // here: at scale 1, a 400 pixel display wraps after 330 pixels, a large one after 440.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::min(display.x - 70, 440 * ui_scale()));
        ImGui::TextUnformatted(
            "Restore factory defaults for this category? Other settings, installed mods and saves stay "
            "as they are. Graphics factory defaults differ from Original and Modern presets.");
        ImGui::PopTextWrapPos();
        bool reset = ImGui::Button("Reset category");
        ui_target("reset.confirm");
        if (reset) {
            for (size_t i = 0, n = olvane_settings_count(); i < n; ++i) {
                const OlvaneSetting *setting = olvane_settings_at(i);
                if (!setting || !setting->section)
                    continue;
                for (const char *section : sections)
                    if (std::strcmp(setting->section, section) == 0)
                        olvane_settings_reset_to_default(setting->section, setting->key);
            }
            // One save after the whole loop, not one per setting.
            ui_save_settings();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        bool cancel = ImGui::Button("Cancel");
        ui_target("reset.cancel");
        if (cancel || (!reset && back_pressed_now()))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

// ---- Experience
// -------------------------------------------------------------------------------------------------------

void experience_widget() {
    float s = ui_scale();
    int current = pc_experience_current();
    bool same_line = ImGui::GetContentRegionAvail().x > 400 * s;
    // Beside the button the line sits on the button's text baseline, not on its top edge.
    if (same_line)
        ImGui::AlignTextToFramePadding();
    ImGui::Text("Experience: %s", experience_name(current));
    if (same_line)
        ImGui::SameLine();
    bool change = ImGui::Button("Change experience");
    ui_target("experience.change");
    if (change) {
        // Only an active Original is proposed again; any other state, customised graphics
        // included, starts the dialog on Modern.
        g_proposed = current == 0 ? 0 : 1;
        g_experience_error.clear();
        ImGui::OpenPopup("Choose experience");
    }

    ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowSize(ImVec2(std::min(560 * s, display.x - 24), std::min(460 * s, display.y - 24)),
                             ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal("Choose experience", nullptr, ImGuiWindowFlags_NoResize))
        return;
    // The negative height leaves room for the button row below, so the texts scroll while Apply
    // and Cancel stay in view.
    ImGui::BeginChild("preset choices", ImVec2(0, -1.4f * ImGui::GetFrameHeightWithSpacing()));
    if (ImGui::RadioButton("Modern - recommended", g_proposed == 1))
        g_proposed = 1;
    ui_target("experience.modern");
    ImGui::TextWrapped(
        "Widescreen Auto, 2x (960p), high-quality scaling, mipmaps, 2x anti-aliasing and 16x texture "
        "filtering. Keeps the original scene effects. Upscaled Original Textures and downloadable texture "
        "packs are optional.");
    ImGui::Spacing();
    if (ImGui::RadioButton("Original", g_proposed == 0))
        g_proposed = 0;
    ui_target("experience.original");
    ImGui::TextWrapped(
        "4:3, 1x (480p), original textures, mipmaps and 2x anti-aliasing. Keeps the original scene effects.");
    ImGui::Separator();
    ImGui::TextWrapped(
        "Replaces graphics customisations, including brightness and widescreen framing. Keeps your display "
        "mode, window size, bindings, language, saves and installed mods. Original turns texture mods off; "
        "Modern keeps their current state.");
    if (!g_experience_error.empty())
        ImGui::TextWrapped("%s", g_experience_error.c_str());
    ImGui::EndChild();

    bool apply = ImGui::Button("Apply experience");
    ui_target("experience.apply");
    if (apply) {
        // Negative means refused, zero applied and saved, positive applied but not saved. The last
        // closes the dialog as well, and the footer then offers "Retry save".
        int status = pc_experience_apply(g_proposed);
        // A refused preset saved nothing: the footer keeps what the last save did, so an earlier failure stays shown.
        if (status < 0) {
            g_experience_error = "A launch environment override locks part of this preset. Remove the override before "
                                 "changing experience.";
        } else {
            note_save_result(status > 0);
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel");
    ui_target("experience.cancel");
    // After a refused Apply the dialog stays open, so the reason can appear inside it from the
    // next frame on. The back press is not looked at in a frame where Apply was used.
    if (cancel || (!apply && back_pressed_now()))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace pcui
