// The Steam shortcut. The setup engine does all Steam work through its Steam commands and answers in a small JSON
// file that is read once the engine has exited. Steam rewrites its list of games when it exits, so a change is made
// only while Steam is closed: when it runs, the player is asked first and the request is repeated with
// "--close-steam". An earlier Add gave the shortcut "--play"; a status answer that reports it outdated while Steam is
// closed fixes it by itself once per process.
//
//   State            g_steam, the answer files and how they are read
//   Requests         ask, poll, request, and the question whether Steam may be closed
//   Maintenance      steam_section, steam_section_reset, steam_busy, steam_asking
//   Beside PLAY      steam_play_width, steam_play_button and its dialog
//   Uninstall        steam_remove_now (worker thread, its own process and answer file)
#include "steam.h"

#include "app.h"
#include "app_os.h"
#include "app_screens.h"
#include "json_values.h"

#include <imgui.h>

#include <cstdio>
#include <map>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

// ---- State --------------------------------------------------------------------------------------------------------

struct Steam {
    os::Process process;
    std::string action; // "status", "add" or "remove" in flight; empty when none
    bool asked = false;
    bool known = false;
    std::string root;
    std::string user;
    std::string message;
    std::string details;
    bool running = false;
    bool added = false;
    bool outdated = false;
    bool fixed_once = false;
    bool confirm = false;
    std::string confirm_action;
    bool added_here = false;
    std::string failed;
};

Steam g_steam;

const char *const k_dialog = "Add to Steam##ask";
const char *const k_running_text = "Steam is running. It has to be closed while the game is %s, because it rewrites "
                                   "its list of games when it exits. It is started again afterwards.";

fs::path folder() {
    return state_dir();
}

fs::path answer_file() {
    return folder() / "steam-answer.json";
}

// The engine's answer: a missing member reads as empty text, and a boolean counts only when it is exactly "true".
struct Answer {
    std::string steam, user, message, details;
    bool has_message = false, running = false, added = false, outdated = false;
};

Answer read_answer(const fs::path &file) {
    std::map<std::string, std::string> values = json_values(os::read_shared(file));
    auto text = [&](const char *name) {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
    Answer a;
    a.steam = text("steam");
    a.user = text("user");
    a.message = text("message");
    a.has_message = values.count("message") != 0;
    a.details = text("details");
    a.running = text("running") == "true";
    a.added = text("added") == "true";
    a.outdated = text("outdated") == "true";
    return a;
}

std::vector<std::string> engine_args(const char *action, const fs::path &answer, bool close, bool close_first) {
    std::vector<std::string> args = {"--steam",        action,
                                     "--app-program",  launch_target().u8string(),
                                     "--steam-record", (folder() / "steam.json").u8string(),
                                     "--steam-result", answer.u8string()};
    if (close && close_first)
        args.push_back("--close-steam");
    std::string root = install().root.u8string();
    if (!root.empty()) {
        args.push_back("--install-dir");
        args.push_back(root);
    }
    if (close && !close_first)
        args.push_back("--close-steam");
    return args;
}

// ---- Requests -----------------------------------------------------------------------------------------------------

void ask(const char *action, bool close) {
    if (g_steam.process.id != 0)
        return; // one request at a time: a second would lose the first one's answer
    if (folder().empty()) {
        g_steam.known = true;
        g_steam.message = "Steam could not be changed: the app has no per-user folder.";
        return;
    }
    std::error_code ec;
    os::make_folders(folder(), nullptr);
    os::remove_path(answer_file(), nullptr);
    std::string error;
    if (!spawn_engine(engine_args(action, answer_file(), close, false), &g_steam.process, &error)) {
        g_steam.known = true;
        g_steam.message = error;
        return;
    }
    g_steam.action = action;
    std::fprintf(stderr, "[APP] steam: %s%s\n", action, close ? " (closing Steam)" : "");
    std::fflush(stderr);
}

void poll() {
    if (g_steam.process.id == 0)
        return;
    int code = os::finished(g_steam.process);
    if (code < 0)
        return;
    const Answer answer = read_answer(answer_file());
    Steam &s = g_steam;
    s.known = true;
    s.root = answer.steam;
    s.user = answer.user;
    s.running = answer.running;
    s.added = answer.added;
    s.outdated = s.added && answer.outdated;
    s.message = answer.has_message ? answer.message : code != 0 ? "Steam could not be changed" : "";
    s.details = s.action == "status" ? std::string() : answer.details;
    std::fprintf(stderr, "[APP] steam: %s exit %s; %s; %s\n", s.action.c_str(), os::exit_text(s.process).c_str(),
                 s.added ? "in the library" : "not in the library", s.message.c_str());
    std::fflush(stderr);

    const bool change = s.action == "add" || s.action == "remove";
    if (code == 4) {
        // Steam was started meanwhile: ask the player again.
        s.confirm = true;
        s.confirm_action = s.action;
        s.details.clear();
    } else if (code != 0 && change) {
        s.failed = s.message;
    } else if (s.action == "add" && s.added) {
        s.added_here = true;
    }
    const std::string done = s.action;
    s.action.clear();
    if (done == "status" && code == 0 && s.outdated && !s.running && !s.fixed_once) {
        s.fixed_once = true;
        ask("add", false);
    }
}

void request(const char *action) {
    g_steam.details.clear();
    if (g_steam.running) {
        g_steam.confirm = true;
        g_steam.confirm_action = action;
    } else {
        ask(action, false);
    }
}

// Polls and, once after each reset, asks for Steam's state.
void refresh() {
    poll();
    if (!g_steam.asked && g_steam.process.id == 0) {
        g_steam.asked = true;
        ask("status", false);
    }
}

bool changing() {
    return g_steam.action == "add" || g_steam.action == "remove";
}

enum class Reply { None, Close, Cancel };

// Whether Steam may be closed for the change: asked the same way on Maintenance and in Home's dialog.
Reply closing_question(const char *what, bool busy) {
    ImGui::TextWrapped(k_running_text, what);
    ImGui::BeginDisabled(busy);
    bool close = ImGui::Button("Close Steam and continue");
    ui_target("steam.close");
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel##steam");
    ui_target("steam.cancel");
    ImGui::EndDisabled();
    if (close && !busy)
        return Reply::Close;
    return cancel ? Reply::Cancel : Reply::None;
}

// The Back gesture inside the dialog, where the page's own gesture stays quiet because a popup is open.
bool dialog_back() {
    return ImGui::IsKeyPressed(ImGuiKey_Escape, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false);
}

} // namespace

// ---- Maintenance --------------------------------------------------------------------------------------------------

bool steam_busy() {
    return g_steam.process.id != 0;
}

bool steam_asking() {
    return g_steam.confirm;
}

void steam_section_reset() {
    g_steam.confirm = false;
    g_steam.confirm_action.clear();
    if (g_steam.process.id == 0)
        g_steam.asked = false;
}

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
    std::string owner = s.user.empty() ? std::string("your") : s.user + "'s";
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
        const char *what = s.confirm_action == "remove" ? "removed" : s.outdated ? "updated" : "added";
        Reply reply = closing_question(what, busy);
        if (reply == Reply::Close) {
            s.confirm = false;
            ask(s.confirm_action.c_str(), true);
        } else if (reply == Reply::Cancel || back_pressed()) {
            s.confirm = false;
        }
    } else {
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
    if (s.added && !s.outdated && !s.added_here)
        return 0;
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
        s.failed.clear();
        request("add");
    }

    const bool add_waits = s.confirm && s.confirm_action == "add";
    if (!ImGui::IsPopupOpen(k_dialog) && (add_waits || !s.failed.empty()))
        ImGui::OpenPopup(k_dialog);
    if (!ImGui::BeginPopupModal(k_dialog, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28);
    if (!s.failed.empty()) {
        ImGui::TextWrapped("Steam's library was not changed: %s", s.failed.c_str());
        bool ok = ImGui::Button("OK");
        ui_target("steam.ok");
        if (ok) {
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
        } else if (reply == Reply::Cancel || dialog_back()) {
            s.confirm = false;
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::PopTextWrapPos();
    ImGui::EndPopup();
}

// ---- Uninstall ----------------------------------------------------------------------------------------------------

bool steam_remove_now(std::string *message) {
    message->clear();
    std::error_code ec;
    if (folder().empty() || !fs::exists(folder() / "steam.json", ec))
        return true; // this app never added a shortcut
    const fs::path answer = folder() / "steam-uninstall.json";
    os::Process process;
    std::string error;
    if (!spawn_engine(engine_args("remove", answer, true, true), &process, &error)) {
        *message = error;
        return false;
    }
    int code = os::wait(process);
    *message = read_answer(answer).message;
    os::remove_path(answer, nullptr);
    std::fprintf(stderr, "[APP] uninstall: steam remove exit %s; %s\n", os::exit_text(process).c_str(), message->c_str());
    std::fflush(stderr);
    return code == 0;
}

} // namespace app
