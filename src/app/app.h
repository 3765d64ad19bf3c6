// The app shell: the records every module shares (the install, the first run's choices), the
// locations, the install receipt and play lock, the forwarded command line and the placement.
//
//   Records         Install, FirstRun, Placement and their accessors
//   Command line    arguments, relaunch, just_updated
//   Locations       payload, log and per-user folders, version rules
//   Receipt, lock   load_install, remember_install, lock_install, program
//   Placement       place_app, ensure_payload and the home's names
//   Self-update     bundle_path, update_failed
//   Setup engine    spawn_engine
#pragma once

#include "json_values.h"

#include <filesystem>
#include <string>
#include <vector>

#ifndef VANTOR_VERSION
#define VANTOR_VERSION "1.3.0"
#endif

namespace app::os {
struct Process;
struct ChildJob;
} // namespace app::os

namespace app {

// ---- Records ------------------------------------------------------------------------------------

// The install the app manages. `root` is known before anything is installed; the rest comes from
// the receipt. `problem` says why an install that is there cannot be played.
struct Install {
    std::filesystem::path root;
    std::filesystem::path data;
    std::filesystem::path source;
    std::filesystem::path executable;
    std::string version;
    std::string source_commit;
    bool installed = false;
    std::string problem;
};

// The first run's choices: the player's game copy, the install root and the data folder to propose.
struct FirstRun {
    std::string dump;
    std::string install;
    std::string data;
};

enum class Placement { Development, Installed, HandOver, NeedsInstall };

Install &install();
FirstRun &first_run();

// ---- Command line -------------------------------------------------------------------------------

// The command line after the program name, less the one-shot groups; handed on to every relaunch.
std::vector<std::string> &arguments();
// The program (first) and arguments to start in this one's place once the window closes; empty: none.
std::vector<std::string> &relaunch();
// This run was started by the app's own update ("--updated").
bool just_updated();

// ---- Locations ----------------------------------------------------------------------------------

// The payload folder this app runs the setup engine from; empty when it has none.
std::filesystem::path payload();
// The language runtime inside a payload folder (python\python.exe, else POSIX's python/bin/python3), or an empty path.
std::filesystem::path python_in(const std::filesystem::path &payload);
std::string payload_version();
std::string payload_commit();
// The "version" of <root>/installed.json; "" when there is no installation there.
std::string receipt_version(const std::filesystem::path &root);
// The session and operation log folder; empty without a user base and VANTOR_LOG_DIR.
std::filesystem::path log_dir();
// The app's per-user folder; empty without a user base.
std::filesystem::path state_dir();

bool newer(const std::string &a, const std::string &b);
bool other_build(const Install &in);
bool game_behind(const Install &in);
std::string build_label(const std::string &version, const std::string &commit = "");

// ---- Receipt, lock ------------------------------------------------------------------------------

// Reads the receipt into install(); true when the install is playable. False with `*why` empty when
// there is no receipt, with a sentence for the player when the install cannot be played.
bool load_install(std::string *why);
void remember_install(const std::filesystem::path &root);
void forget_install();
bool lock_install();
void unlock_install();
std::filesystem::path program();
std::filesystem::path launch_target();

// ---- Placement ----------------------------------------------------------------------------------

inline constexpr const char *k_program = "VantorOlvane.exe";
inline constexpr const char *k_portable_marker = ".vantor-portable";
inline constexpr const char *k_shortcut_name = "Vantor Olvane.lnk";

Placement place_app(std::string *error);
bool ensure_payload(std::string *error);

// ---- Self-update --------------------------------------------------------------------------------

// The program's folder when this copy runs from the payload beside it (it can replace itself), else empty.
std::filesystem::path bundle_path();
// The reason given with "--update-failed": the updated app could not start and this one was put back; else "".
std::string update_failed();

// ---- Setup engine -------------------------------------------------------------------------------

// What a setup request says when this copy has no payload or the payload no runtime.
inline constexpr const char *k_no_setup_files =
    "This copy of the app has no setup files. Start it with --payload <setup payload folder>.";
// Starts the setup engine with `engine_args` after its fixed head: the one way the engine is started. False with the
// player's message.
bool spawn_engine(const std::vector<std::string> &engine_args, os::Process *process, std::string *error);
// The same, as the child of a runner's job (through os::start_job).
bool spawn_engine(const std::vector<std::string> &engine_args, os::ChildJob *job, std::string *error);

} // namespace app
