// The Steam shortcut: adding the app to the player's Steam library and removing it, through the setup engine's
// Steam commands. Everything but steam_remove_now runs on the main thread.
//
//   State        Steam, g_steam and the requests the Steam section and the button beside PLAY make (app::steam)
//   Operations   steam_busy, steam_asking, steam_section_reset, steam_remove_now
#pragma once

#include "child_job.h"

#include <string>

namespace app::steam {

// What the engine last said of Steam, the request in flight (the child job's process) and the question waiting for the
// player.
struct Steam : os::ChildJob {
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

extern Steam g_steam;

// Starts the engine's Steam command `action` ("status", "add" or "remove"), with `close` "--close-steam"; one request
// at a time.
void ask(const char *action, bool close);
// Takes the answer once the engine has exited.
void poll();
// A change the player asked for: asked at once while Steam is closed, else the question whether it may be closed.
void request(const char *action);
// Polls and, once after each reset, asks for Steam's state.
void refresh();
// An "add" or "remove" is in flight.
bool changing();

} // namespace app::steam

namespace app {

// Drops a pending confirmation and, when no request runs, asks for Steam's state again at the next drawing.
void steam_section_reset();
// A Steam request runs: the window may not close.
bool steam_busy();
// The player is being asked whether Steam may be closed (the section's Back gesture answers that first).
bool steam_asking();
// Uninstall's removal (worker thread): waits for the engine; true when there was nothing to remove or it exited 0.
bool steam_remove_now(std::string *message);

} // namespace app
