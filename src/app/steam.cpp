// The Steam shortcut. The setup engine does all Steam work through its Steam commands and answers in a small JSON
// file that is read once the engine has exited. Steam rewrites its list of games when it exits, so a change is made
// only while Steam is closed: when it runs, the player is asked first (the Steam section and the button beside PLAY
// draw that question) and the request is repeated with "--close-steam". An earlier Add gave the shortcut "--play"; a
// status answer that reports it outdated while Steam is closed fixes it by itself once per process.
//
//   State            g_steam, the answer files and how they are read
//   Requests         ask, poll, request, refresh, changing
//   Maintenance      steam_section_reset, steam_busy, steam_asking
//   Uninstall        steam_remove_now (worker thread, its own process and answer file)
#include "steam.h"
#include "log_line.h"

#include "app.h"
#include "app_os.h"
#include "json_values.h"

#include <cstdio>
#include <map>
#include <system_error>

namespace app::steam {

Steam g_steam;

namespace {

namespace fs = std::filesystem;

fs::path folder() { return state_dir(); }

fs::path answer_file() { return folder() / "steam-answer.json"; }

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

} // namespace

// ---- Requests -----------------------------------------------------------------------------------------------------

void ask(const char *action, bool close) {
    if (os::job_running(g_steam))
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
    if (!spawn_engine(engine_args(action, answer_file(), close, false), &g_steam, &error)) {
        g_steam.known = true;
        g_steam.message = error;
        return;
    }
    g_steam.action = action;
    app::log_line("APP", "steam: %s%s", action, close ? " (closing Steam)" : "");
}

void poll() {
    int code = os::poll_job(g_steam);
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
    app::log_line("APP", "steam: %s exit %s; %s; %s", s.action.c_str(), os::exit_text(s.process).c_str(),
                  s.added ? "in the library" : "not in the library", s.message.c_str());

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
    if (!g_steam.asked && !os::job_running(g_steam)) {
        g_steam.asked = true;
        ask("status", false);
    }
}

bool changing() { return g_steam.action == "add" || g_steam.action == "remove"; }

} // namespace app::steam

namespace app {

using namespace steam;

// ---- Maintenance --------------------------------------------------------------------------------------------------

bool steam_busy() { return os::job_running(g_steam); }

bool steam_asking() { return g_steam.confirm; }

void steam_section_reset() {
    g_steam.confirm = false;
    g_steam.confirm_action.clear();
    if (!os::job_running(g_steam))
        g_steam.asked = false;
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
    app::log_line("APP", "uninstall: steam remove exit %s; %s", os::exit_text(process).c_str(), message->c_str());
    return code == 0;
}

} // namespace app
