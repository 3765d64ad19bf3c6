// The Steam section of repair and recovery and the Steam button beside PLAY with its dialog: they draw the state of
// the Steam requests (steam.h) and ask the player, the same way in both places, whether Steam may be closed.
//
//   Question       closing_question, the dialog's Back gesture
//   Maintenance    steam_section
//   Beside PLAY    steam_play_width, steam_play_button and its dialog
#include "app_screens.h"

#include "steam.h"

#include <imgui.h>

#include <string>

namespace app {

namespace {

using namespace steam;

// Draws the Steam state in g_steam, on Maintenance and beside PLAY, and turns presses into
// request() and ask() calls. While s.confirm is set, closing_question() asks whether Steam may be
// closed; a yes clears the flag and calls ask() with true. Both places share that flag, so an
// answer in one also ends the question in the other. steam_play_button() does not refresh the
// state itself: call steam_play_width() first in the frame, and draw the button only when the
// width is above 0.
const char *const k_dialog = "Add to Steam##ask";
// Used as a format string: its one %s takes a word such as "removed", which has to read well after
// "while the game is".
const char *const k_running_text = "Steam is running. It has to be closed while the game is %s, because it rewrites "
                                   "its list of games when it exits. It is started again afterwards.";

// None means no answer in this frame, so the question stays up.
enum class Reply { None, Close, Cancel };

// Whether Steam may be closed for the change: asked the same way on Maintenance and in Home's dialog.
Reply closing_question(const char *what, bool busy) {
    ImGui::TextWrapped(k_running_text, what);
    ImGui::BeginDisabled(busy);
    bool close = ImGui::Button("Close Steam and continue");
    ui_target("steam.close");
    ImGui::SameLine();
    // The part after ## is not displayed but counts towards the ImGui ID, which keeps this button
    // apart from another "Cancel" in the same window.
    bool cancel = ImGui::Button("Cancel##steam");
    ui_target("steam.cancel");
    ImGui::EndDisabled();
    if (close && !busy)
        return Reply::Close;
    return cancel ? Reply::Cancel : Reply::None;
}

} // namespace

// ---- Maintenance --------------------------------------------------------------------------------------------------

void steam_section() {
    refresh();
    Steam &s = g_steam;
    ImGui::SeparatorText("Steam");
    if (!s.known) {
        ImGui::TextDisabled("Looking for Steam...");
        return;
    }
    if (s.root.empty()) {
        ImGui::TextWrapped("%s", s.message.empty() ? "Steam is not installed on this computer." : s.message.c_str());
        return;
    }
    // Made to fit before "Steam library": a user called Player1 gives "Player1's", and no known
    // user gives "your".
    std::string owner = s.user.empty() ? std::string("your") : s.user + "'s";
    // Has to come before the plain s.added test, which would also match an outdated shortcut and
    // hide the advice to update it.
    if (s.added && s.outdated)
        ImGui::TextWrapped("In %s Steam library, but its shortcut always skips this launcher (an earlier Add to Steam "
                           "made it so). Update it to open the launcher, unless Skip launcher is on.",
                           owner.c_str());
    else if (s.added)
        ImGui::TextWrapped("In %s Steam library, with its artwork. Steam opens the launcher (or the game, when Skip "
                           "launcher is on), with Steam Input and the Steam overlay.",
                           owner.c_str());
    else
        ImGui::TextWrapped(
            "Adds the game to %s Steam library as a non-Steam game, with its library artwork. Steam opens "
            "the launcher (or the game, when Skip launcher is on), with Steam Input and the Steam "
            "overlay.",
            owner.c_str());

    const bool busy = steam_busy();
    if (s.confirm) {
        // "remove" is tested first because an outdated shortcut can be removed too, and the
        // question would then wrongly say "updated".
        const char *what = s.confirm_action == "remove" ? "removed" : s.outdated ? "updated" : "added";
        Reply reply = closing_question(what, busy);
        if (reply == Reply::Close) {
            // Cleared before ask(), so that a question raised by that call would not be wiped out.
            s.confirm = false;
            ask(s.confirm_action.c_str(), true);
        } else if (reply == Reply::Cancel || back_pressed()) {
            s.confirm = false;
        }
    } else {
        // Adding and updating both send "add"; only the label differs. The buttons stay disabled
        // while a Steam request is busy.
        ImGui::BeginDisabled(busy);
        if (s.added) {
            if (s.outdated) {
                if (ImGui::Button("Update the shortcut"))
                    request("add");
                ui_target("steam.update");
                ImGui::SameLine();
            }
            if (ImGui::Button("Remove from Steam"))
                request("remove");
            ui_target("steam.remove");
        } else {
            if (ImGui::Button("Add to Steam"))
                request("add");
            ui_target("steam.add");
        }
        ImGui::EndDisabled();
    }

    // One line at most, in order of urgency: a change under way, then the details, then the
    // message. The message shows only when idle with no shortcut and no known user.
    if (changing())
        ImGui::TextDisabled("%s",
                            s.running ? "Closing Steam and changing its library..." : "Changing Steam's library...");
    else if (!s.details.empty())
        ImGui::TextWrapped("%s", s.details.c_str());
    else if (!s.message.empty() && !s.added && !busy && s.user.empty())
        ImGui::TextWrapped("%s", s.message.c_str());
}

// ---- Beside PLAY --------------------------------------------------------------------------------------------------

float steam_play_width() {
    refresh();
    const Steam &s = g_steam;
    if (!s.known || s.root.empty() || s.user.empty())
        return 0;
    // A current shortcut needs no button, unless s.added_here is set: then the width is kept for
    // the disabled "IN STEAM".
    if (s.added && !s.outdated && !s.added_here)
        return 0;
    // Four paddings rather than the two an ImGui button needs, for some air: a 100 pixel label
    // with a padding of 4 gives 116.
    return ImGui::CalcTextSize(s.outdated ? "UPDATE STEAM" : "ADD TO STEAM").x + 4 * ImGui::GetStyle().FramePadding.x;
}

void steam_play_button(float width, float height) {
    Steam &s = g_steam;
    ImVec2 size(width, height);
    if (s.added && !s.outdated) {
        ImGui::BeginDisabled();
        ImGui::Button("IN STEAM", size);
        ImGui::EndDisabled();
        ui_target("home.steam");
        return;
    }
    const bool busy = steam_busy();
    const char *label =
        changing() ? (s.outdated ? "UPDATING..." : "ADDING...") : (s.outdated ? "UPDATE STEAM" : "ADD TO STEAM");
    ImGui::BeginDisabled(busy);
    bool pressed = ImGui::Button((std::string(label) + "##home.steam").c_str(), size);
    ImGui::EndDisabled();
    ui_target("home.steam");
    // The flag lets the tooltip appear while a busy request has the button disabled, when ImGui
    // would otherwise report no hover.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28);
        if (s.outdated)
            ImGui::Text("%s's Steam shortcut always skips this launcher. Updates it to open the launcher, unless Skip "
                        "launcher is on.",
                        s.user.c_str());
        else
            ImGui::Text("Adds the game to %s's Steam library with its artwork.", s.user.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    if (pressed && !busy) {
        // Drops the last failure, or its dialog would open again over the new attempt.
        s.failed.clear();
        request("add");
    }

    // A pending "remove" was asked on Maintenance and is not put to the player here.
    const bool add_waits = s.confirm && s.confirm_action == "add";
    // Opened from the state and not from the press, since a question or a failure can turn up
    // frames later. The IsPopupOpen test keeps OpenPopup from being repeated every frame.
    if (!ImGui::IsPopupOpen(k_dialog) && (add_waits || !s.failed.empty()))
        ImGui::OpenPopup(k_dialog);
    if (!ImGui::BeginPopupModal(k_dialog, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28);
    // A failure takes precedence over a waiting question, which appears once "OK" has cleared it.
    if (!s.failed.empty()) {
        ImGui::TextWrapped("Steam's library was not changed: %s", s.failed.c_str());
        bool ok = ImGui::Button("OK");
        ui_target("steam.ok");
        if (ok) {
            // Closing alone is not enough: with s.failed still set, the test above would reopen
            // the dialog on the next frame.
            s.failed.clear();
            ImGui::CloseCurrentPopup();
        }
    } else if (!add_waits) {
        ImGui::CloseCurrentPopup(); // answered on Maintenance meanwhile
    } else {
        Reply reply = closing_question(s.outdated ? "updated" : "added", busy);
        if (reply == Reply::Close) {
            s.confirm = false;
            ask("add", true);
            ImGui::CloseCurrentPopup();
        } else if (reply == Reply::Cancel || pcui::back_pressed_now()) { // a popup is open: the page's gesture is quiet
            // Cancelling has to clear the flag as well as close the popup, for the same reason.
            s.confirm = false;
            ImGui::CloseCurrentPopup();
        }
    }
    // Reached by every branch once the popup has begun, which keeps the wrap position and the
    // popup calls paired.
    ImGui::PopTextWrapPos();
    ImGui::EndPopup();
}

} // namespace app
