// The Steam shortcut: adding the app to the player's Steam library and removing it, through the setup engine's
// Steam commands. Everything but steam_remove_now runs on the main thread while drawing.
#pragma once

#include <string>

namespace app {

// Maintenance's Steam section; polls the request first and asks for Steam's state once after each reset.
void steam_section();
// Drops a pending confirmation and, when no request runs, asks for Steam's state again at the next drawing.
void steam_section_reset();
// A Steam request runs: the window may not close.
bool steam_busy();
// The player is being asked whether Steam may be closed (the section's Back gesture answers that first).
bool steam_asking();
// The width the Steam button beside PLAY needs, or 0 when there is nothing to show. Polls as steam_section does.
float steam_play_width();
// The Steam button beside PLAY, with its dialog.
void steam_play_button(float width, float height);
// Uninstall's removal (worker thread): waits for the engine; true when there was nothing to remove or it exited 0.
bool steam_remove_now(std::string *message);

} // namespace app
