// The free-space review's line on the wizard's last step, with its "Recheck space" button.
#include "app_screens.h"

#include "free_space.h"

#include <imgui.h>

namespace app {

void space_review() {
    const std::string text = space_review_poll();
    const char *line = text.c_str();
    // The line keeps the room of its longest answer and of the button under it, so the Build Tools box below does
    // not move away from the pointer when the review answers.
    const float wrap = ImGui::GetContentRegionAvail().x;
    float room = ImGui::CalcTextSize(line, nullptr, false, wrap).y;
    for (const char *const *longest = k_space_longest_answers; *longest; ++longest) {
        const float tall = ImGui::CalcTextSize(*longest, nullptr, false, wrap).y;
        if (tall > room)
            room = tall;
    }
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::TextWrapped("%s", line);
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + room + ImGui::GetStyle().ItemSpacing.y));
    if (!space_review_pending()) {
        if (ImGui::SmallButton("Recheck space"))
            space_review_recheck();
        ui_target("setup.recheck");
    } else {
        ImGui::Dummy(ImVec2(0, ImGui::GetTextLineHeight())); // where "Recheck space" comes
    }
}

} // namespace app
