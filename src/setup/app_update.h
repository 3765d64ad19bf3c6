// The app's own updates: the check for a newer release (its answer cached for twelve hours), and the staging run of
// the new app, the swap that puts it in place and the clean-up at the next start. The update line and the update
// screen draw from this state. Main thread only.
//
//   Check          Check, start_check, poll_check, take_answer, the key file and status line readers
//   Staging        Stage, the update screen's state, update_busy, update_request_cancel
//   Clean-up       update_cleanup, undo_update (main, at start and after a failed relaunch)
//   Swap           the check of the download, the renames and their undo, with the rename and the pause
//                  replaceable for tests
#pragma once

#include "child_job.h"
#include "home_moves.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app {

// ---- Check --------------------------------------------------------------------------------------------------------

enum class Check { Idle, Running, Done };

inline constexpr int64_t k_check_seconds = 43200;
#ifndef OLVANE_RELEASES_URL
#define OLVANE_RELEASES_URL "https://vantor-olvane.example/releases/"
#endif
// The app's release page (build-time), also what "What's new" opens when an answer names no https page.
inline constexpr const char *k_releases_url = OLVANE_RELEASES_URL;

extern Check g_check;
extern os::Process &g_check_process; // the process of the check's child job
extern std::filesystem::path g_check_file;
extern std::string g_check_status;
extern int64_t g_last_checked;
extern std::string g_tag;
extern std::string g_version;
extern std::string g_url;

// Decides whether to check (a manual check always asks the engine) and starts the check.
void start_check(bool manual = false);
// Follows a running check; every frame.
void poll_check();
// The key=value pairs of a text (a later key replaces an earlier one; lines without "=" are skipped).
std::map<std::string, std::string> parse_keys(const std::string &text);
// The key=value pairs of a file (a later key replaces an earlier one); empty when it cannot be read.
std::map<std::string, std::string> read_keys(const std::filesystem::path &path);
// The first line of a file another process may replace at any moment, without its line end.
std::string read_line(const std::filesystem::path &path);
// The same rule over a text already read: up to its first LF, less one CR before it.
std::string status_line(std::string text);
// Sets the newer app from an answer, or clears it when the answer names none newer than the payload.
void take_answer(const std::map<std::string, std::string> &keys);
// The line end of this system's text files.
inline constexpr const char *k_line_end = std::filesystem::path::preferred_separator == '\\' ? "\r\n" : "\n";
// What the cache keeps of an answer checked at `now`: the answer, then "checked=" on a line of its own.
std::string cache_text(const std::string &answer, int64_t now);
// An answer checked at `checked` is still fresh at `now` (a time in the future counts as fresh).
bool fresh(int64_t checked, int64_t now);
// The text has the form of a release tag the engine can be given: letters, digits, ".", "_", "-" and "+", starting
// with a letter or a digit, at most 128 characters.
bool release_tag(const std::string &tag);
// The per-user cache folder; empty when the per-user folder is unknown.
std::filesystem::path cache_dir();

// ---- Staging ------------------------------------------------------------------------------------------------------

enum class Stage { None, Confirm, Downloading, Failed, NotBundle };

extern Stage g_stage;
// The staging run's child job: its process, scratch folder, status, cancel and log files, start (SDL_GetTicks) and
// whether cancel has been written.
extern os::Process &g_stage_process;
extern std::filesystem::path &g_scratch;
extern std::filesystem::path &g_status;
extern std::filesystem::path &g_cancel;
extern std::filesystem::path &g_log;
extern uint64_t &g_started_ms;
extern bool &g_cancelling;
extern std::filesystem::path g_staged; // <home>/.update
extern std::string g_line;             // the last non-empty status line
extern std::string g_error;            // the text of "UPDATE STOPPED"
extern bool g_leave;                   // the swap succeeded: close the window and start the new program

// "UPDATE APP AND GAME": stages the new app through the engine.
void start_download();
// Follows the staging run; swaps the new app in when it succeeded.
void poll_download();

bool update_busy();
void update_request_cancel();

// ---- Clean-up -----------------------------------------------------------------------------------------------------

// Finishes a change of the program's folder left half done, then removes what a finished self-update left there.
void update_cleanup();
// After the program this run swapped in could not be started (`why`): puts the previous program and payload back
// and sets relaunch() to start it again, told why ("--update-failed"). False when this run swapped nothing in or
// the previous app could not be put back.
bool undo_update(const std::string &why);

// ---- Swap ---------------------------------------------------------------------------------------------------------

// How the swap renames and waits between tries; tests replace both.
using SwapOps = MoveOps;
SwapOps default_swap_ops();

// Why the staged app in `staged` may not be swapped in (a program, a complete payload and its digest, and the program
// carrying the payload that digest names); "" when it may.
std::string stage_problem(const std::filesystem::path &staged);
// Puts `home`/.update's program, payload and digest in place of `program` and `home`/payload, under the home's lock,
// once stage_problem has nothing against it. On failure every rename made is undone and `*error` says why.
bool swap_in(const std::filesystem::path &home, const std::filesystem::path &program, const SwapOps &ops,
             std::string *error);
// The relaunch list after a swap: the program, the forwarded arguments without "--updated", then "--updated".
std::vector<std::string> updated_relaunch(const std::filesystem::path &program, const std::vector<std::string> &args);

} // namespace app
