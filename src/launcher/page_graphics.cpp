// The Graphics page: the [display] settings grouped by topic, under the experience line.
#include "olvane_settings.h"
#include "page_controls_model.h"
#include "pc_ui_model.h"

namespace pcui {

void page_display() {
    experience_widget();

    ImGui::SeparatorText("Graphics and display");
    settings_group("display", {"fullscreen", "aspect", "render_scale", "brightness"});

    // The open state is kept in a variable so that ui_target, which takes a name but no widget,
    // runs right after the header and before the settings inside it are drawn. The other headers
    // follow the same order.
    bool quality = ImGui::CollapsingHeader("Image quality");
    ui_target("graphics.quality");
    if (quality)
        settings_group("display", {"filter", "msaa", "texture_mips", "anisotropy", "vsync"});

    bool effects = ImGui::CollapsingHeader("Original visual effects");
    ui_target("graphics.effects");
    if (effects)
        settings_group("display", {"vignette", "vignette_strength", "color_tint", "scratches"});

    // 4:3 and stretch keep the game's own framing, so these only matter for the widescreen choices.
    if (widescreen_framing_shown(olvane_settings_get("display", "aspect", 0)) &&
        ImGui::CollapsingHeader("Widescreen framing")) {
        // Reached for an aspect of 2 or more. For 0 (also the fallback) and 1 the condition ends
        // before CollapsingHeader is called, so the header itself is absent, not merely closed.
        settings_group("display", {"widescreen_hud", "widescreen_cutscenes", "widescreen_side_fill"});
        ImGui::TextWrapped("Auto chooses 16:9 or 16:10. Wider ratios are experimental. Original framing preserves the "
                           "game's cutscene composition.");
    }

    bool advanced = ImGui::CollapsingHeader("Advanced graphics");
    ui_target("graphics.advanced");
    if (advanced) {
        settings_group("display", {"window_width", "window_height", "widescreen_fov_cap", "gamma"});
        // The reset is given the "display" section, which holds every settings group on this page,
        // so it is not limited to the four settings under this header.
        reset_topic("Reset graphics to factory defaults", {"display"});
        ImGui::TextWrapped("Custom window dimensions do not change internal render resolution. The field-of-view limit "
                           "only affects very wide screens.");
    }
}

} // namespace pcui
