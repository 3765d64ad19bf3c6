// One child program a runner follows frame by frame: its process, the folder of this run alone, the status, cancel and
// log files the child is told of, and when it started. Every runner of a child program holds one; failures come back
// as values, nothing here shows anything to the player.
#pragma once

#include "app_os.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app::os {

struct ChildJob {
    Process process;
    std::filesystem::path scratch; // the folder of the run's files
    std::filesystem::path status;  // the child's status file
    std::filesystem::path cancel;  // its existence asks the child to stop between its steps
    std::filesystem::path log;
    uint64_t started_ms = 0; // in the runner's own clock
    bool cancelling = false; // the cancel file has been written
};

// The child was started and its end has not been seen yet.
bool job_running(const ChildJob &job);
// Starts `argv` as the job's child (as `start` does, with this process's environment); the cancel file counts as not
// written. A job whose child still runs is not started again: its process would be lost. False with the reason.
bool start_job(ChildJob &job, const std::vector<std::string> &argv, std::string *error);
// As `finished`: -1 while the child runs or when none was started, else its exit code, once; an ended child (a crash
// included) never counts as running again.
int poll_job(ChildJob &job);

// A new scratch folder in the temporary folder (`new_temp_folder` with `head` and `label`), with "status.txt" and
// "cancel" in it as the status and cancel files. False with the reason, the three paths empty.
bool new_scratch(ChildJob &job, const std::string &head, const std::string &label, std::string *error);
// Removes the scratch folder with everything in it; none is success.
bool remove_scratch(const ChildJob &job, std::string *error = nullptr);

enum class Cancel {
    Skipped, // no child runs, or its cancel file was written already
    Written, // `cancelling` is set
    Failed,  // the file could not be written; `cancelling` stays false, so the player may ask again
};
// Asks the running child to stop: writes "cancel" to its cancel file through `replace_file`, once per run.
Cancel cancel_job(ChildJob &job, std::string *error);

} // namespace app::os
