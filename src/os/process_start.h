// Inside starting a child: what each system gives the portable start, replace_with and run_in_place in
// process_start.cpp.
#pragma once

#include "app_os.h"

namespace app::os {

// A helper runs without a console window of its own; the game gets its own window (Windows; nothing elsewhere).
enum class ChildWindow { None, Own };

// Starts `argv` (never empty) with `env` (null: this process's environment) in `dir` (empty: this one's working
// folder); its handle on Windows, its process id elsewhere, in `*id`. False with the system's reason.
bool start_child(const std::vector<std::string> &argv, const std::vector<std::string> *env,
                 const std::filesystem::path &dir, ChildWindow window, intptr_t *id, std::string *error);
// Lets go of a started child this process does not wait for (its handle is closed on Windows).
void let_go(Process &process);
// Waits for the game started in this process's place: `process.code` keeps its end as the system gave it; the code
// this process exits with is returned.
int wait_in_place(Process &process);

} // namespace app::os
