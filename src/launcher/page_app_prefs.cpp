// App preferences: the intro skip and how the launcher itself starts.
#include "olvane_settings.h"
#include "pc_ui_model.h"

namespace pcui {

void page_app_prefs() {
    setting_widget(olvane_settings_find("debug", "skip_intro"));
    ImGui::TextWrapped("Skip startup movies and the legal screen; Story cutscenes still play.");
    ImGui::Spacing();
    setting_widget(olvane_settings_find("launcher", "skip"));
    setting_widget(olvane_settings_find("launcher", "check_updates"));
    ImGui::TextWrapped(
        "To reopen a skipped launcher, hold Shift or both shoulder buttons at startup, or use --launcher. "
        "Steam shortcuts open the launcher unless you choose to skip it.");
}

} // namespace pcui
