// Disk optimisation: "OPTIMIZE DISK USAGE", an inspection run of the engine and, when the player asks, an applying
// run. The screen and its run live on the main thread.
#pragma once

#include "pc_ui.h"

#include <string>

namespace app {

// Opens the screen and begins an inspection when an install is playable and nothing else runs.
void screen_open_optimization();
// Draws the screen while it is up (false when it is not); leaves `result` as it is.
bool optimization_screen_draw(float width, float height, UiResult *result);
bool optimization_busy();
void optimization_request_cancel();
// What the engine's "result.json" says: "apply_supported" is the text true, "kind" and "status" say an inspection
// found compaction possible, and its paragraph for the player.
struct OptimizationAnswer {
    bool apply_supported = false;
    bool ready = false;
    std::string message;
};
OptimizationAnswer optimization_answer(const std::string &text);
// The data folder's marker says an optimisation was completed.
bool disk_optimization_completed();

} // namespace app
