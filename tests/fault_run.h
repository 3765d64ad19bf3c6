// Interrupting the program's changes of several steps: the program built with fault points, told through the
// environment to end as a kill would, or to fail one step, at the Nth file-system change it makes.
#pragma once

#include "app_process.h"

#include <string>

namespace fault_run {

namespace fs = std::filesystem;

inline fs::path fault_app() { return olvane_test::bin_dir() / (std::string("olvane_fault_app") + OLVANE_EXE_SUFFIX); }
inline fs::path payload_app() {
    return olvane_test::bin_dir() / (std::string("olvane_payload_app") + OLVANE_EXE_SUFFIX);
}

enum class Mode { Kill, Fail };
inline const char *mode_name(Mode mode) { return mode == Mode::Kill ? "kill" : "fail"; }

// The exit code of a process the fault point ended.
constexpr int k_killed = 137;

// The variables that make the Nth change (counted only inside `under`, when given) end the process or fail.
inline app_test::Vars fault_vars(unsigned long n, Mode mode, const fs::path &under = {}) {
    app_test::Vars vars{{"OLVANE_FAULT_AT", std::to_string(n)}, {"OLVANE_FAULT_MODE", mode_name(mode)}};
    if (!under.empty())
        vars.push_back({"OLVANE_FAULT_UNDER", under.u8string()});
    return vars;
}

// Whether the text (standard error, session logs) shows that the fault point acted.
inline bool fired(const std::string &text) { return text.find("[FAULT] ") != std::string::npos; }

} // namespace fault_run
