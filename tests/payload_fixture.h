// A fake payload folder: its language runtime, where app::python_in looks for it, is a copy of the stand-in, so the
// setup engine is whatever plan the test hands the stand-in.
#pragma once

#include <filesystem>
#include <string>

#include "app_os.h"
#include "json_values.h"
#include "test_support.h"

namespace payload_test {

inline bool windows_build() { return std::string(OLVANE_EXE_SUFFIX) == ".exe"; }

enum class Engine { none, folder, script }; // what the payload holds of the engine itself

// Puts the stand-in in `payload` as its runtime, plus the engine `engine` asks for; returns the runtime's path.
inline std::filesystem::path make_payload(const std::filesystem::path &payload, Engine engine = Engine::script) {
    const std::filesystem::path runtime =
        windows_build() ? payload / "python" / "python.exe" : payload / "python" / "bin" / "python3";
    std::filesystem::create_directories(runtime.parent_path());
    std::filesystem::copy_file(olvane_test::standin_path(), runtime, std::filesystem::copy_options::overwrite_existing);
    if (engine == Engine::folder)
        std::filesystem::create_directories(payload / "engine");
    if (engine == Engine::script)
        olvane_test::write_file(payload / "engine" / "engine.py", "# the stand-in runs the plan instead\n");
    return runtime;
}

// A playable receipt in `root`, as the engine writes one at the end of an install.
inline void write_receipt(const std::filesystem::path &root, const std::filesystem::path &data,
                          const std::string &version) {
    const std::filesystem::path source = root / "game";
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(data);
    olvane_test::write_file(root / "installed.json", "{\"data\": \"" + app::json_escaped(data) + "\", \"source\": \"" +
                                                         app::json_escaped(source) + "\", \"executable\": \"" +
                                                         app::json_escaped(olvane_test::standin_path()) +
                                                         "\", \"version\": \"" + version + "\"}\n");
}

// Points this process's setup runs into `dir`: the stand-in follows `plan`, and the engine's report, the logs and
// the per-user base go below `dir`.
inline void set_engine_env(const std::filesystem::path &dir, const std::filesystem::path &plan) {
    app::os::set_env("OLVANE_STANDIN_PLAN", plan.u8string());
    app::os::set_env("SETUP_TEST_REPORT", (dir / "report.json").u8string());
    app::os::set_env("VANTOR_LOG_DIR", (dir / "logs").u8string());
    app::os::set_env("VANTOR_APP_USER_BASE", (dir / "user").u8string());
}

inline void clear_engine_env() {
    for (const char *name : {"OLVANE_STANDIN_PLAN", "SETUP_TEST_REPORT", "VANTOR_LOG_DIR", "VANTOR_APP_USER_BASE"})
        app::os::unset_env(name);
}

} // namespace payload_test
