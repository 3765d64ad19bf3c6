// Where the payload's Python programs (the mod manager, the save importer) and their interpreter are found.
#pragma once

#include <filesystem>
#include <string>

namespace pcui {

struct PayloadProgram {
    std::filesystem::path script; // empty: the program is not there
    std::string interpreter;      // empty with `runtime_missing`: an installation whose runtime is gone
    bool runtime_missing = false;
};

// `script` under the payload's source folder (else the working folder, else `fallback_source`, the development
// tree); the interpreter is the payload's runtime, else `python_variable`'s value (a bare name found along PATH),
// else the system's Python on PATH (app::os::python_program), which an installation (VANTOR_INSTALL_DIR set) never
// falls back to.
PayloadProgram payload_program(const char *script, const char *fallback_source, const char *python_variable);

} // namespace pcui
