// Disk optimisation: "OPTIMIZE DISK USAGE", an inspection run of the engine and, when the player asks, an applying
// run. The run and the record the screen draws from live on the main thread.
#pragma once

#include "child_job.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

// The screen's run: up while `active`, its engine while `process` runs, then its answer. Process, scratch folder,
// cancel and log files are the child job's; the engine answers in `answer` rather than a status file, and the screen
// counts the seconds from `started`.
struct Optimization : os::ChildJob {
    std::filesystem::path answer;
    bool active = false;
    bool applying = false;
    bool supported = false;
    bool ready = false;
    uint64_t started = 0;
    std::string message;
};

extern Optimization g_optimization;

// Opens the screen and begins an inspection when an install is playable and nothing else runs.
void screen_open_optimization();
// Starts an inspection, or with `apply` the applying run ("Optimize now").
void optimization_begin(bool apply);
// Takes the run's answer once the engine has exited (each frame while the screen is up).
void optimization_poll();
// "Back": closes the screen once the play lock is taken back, else says why it stays.
void optimization_back();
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
