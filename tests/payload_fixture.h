// A fake payload folder: its language runtime, where app::python_in looks for it, is a copy of the stand-in, so the
// setup engine is whatever plan the test hands the stand-in.
#pragma once

#include <filesystem>
#include <string>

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
    std::filesystem::copy_file(olvane_test::standin_path(), runtime,
                               std::filesystem::copy_options::overwrite_existing);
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
    olvane_test::write_file(root / "installed.json",
                            "{\"data\": \"" + app::json_escaped(data) + "\", \"source\": \"" +
                                app::json_escaped(source) + "\", \"executable\": \"" +
                                app::json_escaped(olvane_test::standin_path()) + "\", \"version\": \"" + version +
                                "\"}\n");
}

} // namespace payload_test
