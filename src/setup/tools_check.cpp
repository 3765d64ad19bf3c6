// The Build Tools check: "--check-toolchain" exits 3 when the host's C++ Build Tools are needed, 0 when the payload's
// toolchain does.
#include "tools_check.h"
#include "log_line.h"

#include "setup_runs.h"

#include "app.h"
#include "child_job.h"

#include <cstdio>

namespace app {

namespace {

// The engine answering the check.
os::ChildJob g_tools_check;
bool g_tools_started = false;

} // namespace

void start_tools_check() {
    if (g_tools_started)
        return;
    g_tools_started = true;
    std::filesystem::path folder = payload();
    std::filesystem::path runtime = folder.empty() ? std::filesystem::path() : python_in(folder);
    if (runtime.empty()) {
        g_tools_known = true;
        return;
    }
    std::vector<std::string> argv = {
        runtime.u8string(), "-B", (folder / "engine" / "engine.py").u8string(), "--payload", folder.u8string(),
        "--check-toolchain"};
    std::string error;
    if (!os::start_job(g_tools_check, argv, &error)) {
        app::log_line("APP", "Build Tools check: %s", error.c_str());
        g_tools_known = true;
    }
}

void poll_tools_check() {
    int code = os::poll_job(g_tools_check);
    if (code < 0)
        return;
    g_tools_known = true;
    g_tools_missing = code == 3;
    app::log_line("APP", "Build tools check: %s",
                  code == 3   ? "host MSVC required"
                  : code == 0 ? "available for bundled payload"
                              : "failed; setup will report the payload error");
}

} // namespace app
