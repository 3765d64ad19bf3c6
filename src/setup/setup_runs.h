// Inside the setup runs: the stage table and the steps that follow a run, shared by the precedence (which polls
// every frame), the progress and result pages (which draw the stage list) and the tests.
#pragma once

#include "app_screens.h"
#include "pc_ui.h"

#include <cstdint>
#include <string>

namespace app {

// The most of the setup log read in one frame.
inline constexpr size_t k_log_chunk = 1048576;

// The name of stage `index` of the stage list (0..k_stage_count-1).
const char *stage_name(int index);
// Moves `run`'s stage forward when `line` begins with a stage's prefix; marks "reused" stages.
void stage_line(Run &run, const std::string &line);
// Hands each complete line of a piece of the setup log to stage_line; the bytes consumed (up to the last line feed).
uint64_t stage_log(Run &run, const std::string &chunk);

// Reads the status file and the new part of the setup log; ends the run when the engine has exited.
void poll();
// A status line: the new complete lines of the setup log, then the line itself, go to the stage list.
void note_status(const std::string &line);
// stage_line for the current run.
void note_stage(const std::string &line);
// Records how the run ended, retakes the play lock, reloads the install and shows the result page.
void finish(int code);
// Writes the run's cancel file once while the engine runs.
void cancel_run();

// "M:SS" of a duration in milliseconds.
std::string elapsed(uint64_t ms);
// The stage list of the current run, one coloured line per stage.
void stage_list();
// The progress page (Screen::Running) and the result page (Screen::Finished).
void running_page(float width, float height);
void finished_page(float width, float height, UiResult *result);

} // namespace app
