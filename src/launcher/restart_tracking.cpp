// Which startup settings changed since the launcher window opened: the footer lists them as "Applies on Play".
#include <cstring>
#include <string>
#include <vector>

#include "olvane_settings.h"
#include "pc_ui_model.h"

namespace {

// Takes a snapshot of setting texts and later compares it with the stored values.
// remember_start_values fills g_start_values, restart_names looks each entry up again and returns
// the labels of those that differ, and restart_needed joins these labels into one string. The
// aspect setting has its own comparison, by position in its choice list instead of by text.
// Without a snapshot the result is empty.
struct StartValue {
    std::string section;
    std::string key;
    std::string text;
};

std::vector<StartValue> g_start_values;

// Formats the stored value, which is what a change is measured by; the returned std::string holds
// its own copy, so the local buffer may go.
std::string stored_text(const OlvaneSetting *setting) {
    char buf[OLVANE_SETTING_TEXT_MAX];
    return olvane_settings_format(setting, setting->stored, buf, sizeof buf);
}

bool is_aspect(const OlvaneSetting *setting) {
    return std::strcmp(setting->section, "display") == 0 && std::strcmp(setting->key, "aspect") == 0;
}

// Position in the null-terminated choice list, or -1 when the setting has no list or the text is
// not in it.
int choice_index(const OlvaneSetting *setting, const std::string &text) {
    if (!setting->choices)
        return -1;
    for (int i = 0; setting->choices[i]; ++i)
        if (text == setting->choices[i])
            return i;
    return -1;
}

// The aspect starts with the game only when a widescreen shape is involved: "4:3" and "stretch" switch live.
bool aspect_needs_restart(const OlvaneSetting *setting, const std::string &recorded) {
    int before = choice_index(setting, recorded);
    int after = setting->stored;
    // Going from index 0 to 1 gives false, 1 to 2 and 2 to 0 give true, and 2 to 2 gives false.
    // This relies on the order of the aspect choices, with the live ones at 0 and 1.
    return before != after && (before >= 2 || after >= 2);
}

} // namespace

extern "C" void remember_start_values(void) {
    // A second call keeps the first snapshot, so changes made since then still count; only
    // forget_start_values makes room for a new one.
    if (!g_start_values.empty())
        return;
    for (size_t i = 0, n = olvane_settings_count(); i < n; ++i) {
        const OlvaneSetting *setting = olvane_settings_at(i);
        if (!setting || !setting->section || !setting->key)
            continue;
        // The aspect is recorded even without the restart flag, since whether it needs a restart
        // depends on the values.
        if ((setting->flags & OLVANE_SETTING_RESTART) || is_aspect(setting))
            g_start_values.push_back({setting->section, setting->key, stored_text(setting)});
    }
}

extern "C" void forget_start_values(void) { g_start_values.clear(); }

namespace pcui {

std::vector<std::string> restart_names() {
    std::vector<std::string> names;
    for (const StartValue &start : g_start_values) {
        const OlvaneSetting *setting = olvane_settings_find(start.section.c_str(), start.key.c_str());
        if (!setting)
            continue;
        bool changed =
            is_aspect(setting) ? aspect_needs_restart(setting, start.text) : stored_text(setting) != start.text;
        if (changed)
            names.push_back(friendly(setting->section, setting->key));
    }
    return names;
}

std::string restart_needed() {
    std::string list;
    for (const std::string &name : restart_names()) {
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
}

} // namespace pcui
