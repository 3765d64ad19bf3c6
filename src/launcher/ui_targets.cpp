// Named UI targets: where the controls a scripted run may press were drawn this frame. Used under the UI lock.
#include "pc_ui.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Target {
    ImVec2 centre;
    bool visible;
};

std::map<std::string, Target> g_targets;
std::string g_reveal; // the target a step waits for: scrolled into view when it is drawn out of sight

} // namespace

extern "C" void ui_target(const char *name) {
    if (!name || !std::getenv("OLVANE_LAUNCHER_SCRIPT"))
        return;
    const ImVec2 lo = ImGui::GetItemRectMin();
    const ImVec2 hi = ImGui::GetItemRectMax();
    const ImVec2 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    const ImDrawList *list = ImGui::GetWindowDrawList();
    const ImVec2 clip_lo = list->GetClipRectMin();
    const ImVec2 clip_hi = list->GetClipRectMax();
    const bool visible = ImGui::IsItemVisible() && centre.x >= clip_lo.x && centre.y >= clip_lo.y &&
                         centre.x < clip_hi.x && centre.y < clip_hi.y;
    g_targets[name] = Target{centre, visible};
    if (!visible && g_reveal == name)
        ImGui::SetScrollHereY(0.5f);
}

extern "C" bool ui_test_target(const char *name, float *x, float *y) {
    if (!name)
        return false;
    auto it = g_targets.find(name);
    if (it != g_targets.end() && it->second.visible) {
        g_reveal.clear();
        if (x)
            *x = it->second.centre.x;
        if (y)
            *y = it->second.centre.y;
        return true;
    }
    g_reveal = name;
    return false;
}

extern "C" void ui_clear_targets(void) { g_targets.clear(); }
