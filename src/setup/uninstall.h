// Uninstall: its worker thread and what the page and the precedence read of it.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

namespace app {

// Where the one uninstall of this process stands; it only moves forward.
inline constexpr int k_removal_idle = 0; // not started
inline constexpr int k_removal_working = 1;
inline constexpr int k_removal_done = 2;
inline constexpr int k_removal_stopped = 3;

// The one uninstall of this process. `state` is a k_removal_* value. `step`, `error` and `notes` are guarded by
// `lock`; the two copied flags are written before the final store to `state` and read only after it says done or
// stopped.
struct Removal {
    bool data = false;
    std::atomic<int> state{k_removal_idle};
    std::mutex lock;
    std::string step;
    std::string error;
    std::string notes;
    bool saves_copied = false;
    bool settings_copied = false;
    std::filesystem::path backup;
};

extern Removal g_removal;

// Where saves and settings are copied: Documents (else the per-user base) / "Vantor Olvane saves <local time>".
std::filesystem::path backup_folder();
// Where the backup goes: `backup` unless it lies inside the game's folder or, `with_data`, the data folder, both about
// to be deleted; then beside the data folder, else in the per-user base.
std::filesystem::path backup_outside(const std::filesystem::path &backup, const std::filesystem::path &data,
                                     const std::filesystem::path &root, bool with_data);
// May the data folder be deleted along with the game? False with the player's reason.
bool removable_data(const std::filesystem::path &data, const std::filesystem::path &root, std::string *why);

// "UNINSTALL": lets the play lock go and starts the worker, unless the data folder may not go.
void start_removal();
// This copy is an installed app (its folder holds "payload.sha256" and "payload"), so Close after a finished
// uninstall hands its files to the removal script; any other copy stays where it is.
bool removes_itself();
// On Close after a finished uninstall: hands the app's own files to the removal script.
void removal_cleanup();

} // namespace app
