// Setup runs: one setup operation of the engine at a time, and the module state the app's own screens share with it.
// Main thread only.
//
//   Module state    Screen, Run, Request, the g_ fields every app page reads and edits
//   Setup runs      start, start_update_build, target_label (the engine itself starts through app::spawn_engine)
//   Following       poll, note_status, note_stage, finish, cancel_run
//   Stages          the stage table and the setup log's lines
//   Requests        resume_setup, first_setup (recorded by main, started on the first frame)
#pragma once

#include "child_job.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// ---- Module state -------------------------------------------------------------------------------------------------

// Which of the setup module's screens is up (None: the launcher pages).
enum class Screen { None, FirstRun, Maintenance, Running, Finished, UpdateReady, Uninstall };

inline constexpr int k_stage_count = 8;

// One setup run: the engine while it works, then how it ended (kept for the result page until the next run). Its
// process, scratch folder, status, cancel and log files and start time (SDL_GetTicks) are the child job's.
struct Run : os::ChildJob {
    std::string operation;
    std::string title;
    uint64_t ended_ms = 0;
    std::string line;
    uint64_t log_read = 0;
    int stage = -1;
    bool reused[k_stage_count] = {};
    bool hd = false;
    int exit_code = -1;
};

// What the last run was started with, to start it again.
struct Request {
    std::string operation, title, root, data, dump;
    bool hd = false;
};

inline constexpr size_t k_field_size = 2048; // the form's path fields, NUL included

extern Screen g_screen;
extern Run g_run;
extern Request g_request;
extern char g_dump[k_field_size];
extern char g_root[k_field_size];
extern char g_data[k_field_size];
extern bool g_hd;
extern int g_experience;         // 1 Modern, 0 Original
extern bool g_apply_experience;  // apply g_experience when the install run succeeds
extern std::string g_form_error; // what the current page shows
extern bool g_resume_setup;
extern bool g_resume_tools;
extern bool g_handoff_started; // the request went to a new copy: this window closes
extern bool g_first_setup;
extern int g_first_experience;
extern bool g_first_hd;
extern std::string g_first_dump;
extern bool g_tools_missing; // the Build Tools check answered "missing"
extern bool g_install_tools; // the box that installs the Build Tools first is ticked
extern bool g_tools_known;   // the Build Tools check has answered, or there is none to wait for

// Copies `text` into a form field, cut to fit on a whole UTF-8 character.
void set_field(char (&field)[k_field_size], const std::string &text);

// ---- Setup runs ---------------------------------------------------------------------------------------------------

// Starts a setup run ("install", "repair", "rebuild", "update") or hands it to a new copy of the app. False with the
// reason in g_form_error.
bool start(const std::string &operation, const std::string &title, const std::string &root, const std::string &data,
           const std::string &dump, bool hd, bool install_tools = false);
// The game update run: a rebuild when only the build differs, else an update.
void start_update_build();
// The label of the game version this app builds ("v1.3.0", with the build when the versions match).
std::string target_label();

// ---- Following ----------------------------------------------------------------------------------------------------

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

// ---- Stages -------------------------------------------------------------------------------------------------------

// The most of the setup log read in one frame.
inline constexpr size_t k_log_chunk = 1048576;

// The name of stage `index` of the stage list (0..k_stage_count-1).
const char *stage_name(int index);
// Moves `run`'s stage forward when `line` begins with a stage's prefix; marks "reused" stages.
void stage_line(Run &run, const std::string &line);
// Hands each complete line of a piece of the setup log to stage_line; the bytes consumed (up to the last line feed).
uint64_t stage_log(Run &run, const std::string &chunk);
// "M:SS" of a duration in milliseconds.
std::string elapsed(uint64_t ms);

// ---- Requests -----------------------------------------------------------------------------------------------------

// A "--resume-setup" request, started on the first frame.
void resume_setup(const std::string &operation, const std::string &title, const std::string &root,
                  const std::string &data, const std::string &dump, bool hd, bool install_tools);
// A "--first-setup" request: the install run starts once the Build Tools check has answered.
void first_setup(int experience, bool hd, const std::string &dump);

} // namespace app
