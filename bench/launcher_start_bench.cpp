// The launcher's start against a bare SDL3 + Dear ImGui program of the same window size, and its resident memory
// with the window open. Both programs run on the current display (run under xvfb-run) and end right after their
// first frames; the launcher is told to quit 5 ms into its script clock, so it may draw a frame or two more than the
// bare program, which only counts against it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app_os.h"

namespace {

namespace fs = std::filesystem;

fs::path bin_dir() { return app::os::program().parent_path(); }

fs::path scratch() {
    static fs::path dir = fs::temp_directory_path() / ("olvane-start-bench-" + std::to_string(app::os::process_id()));
    fs::create_directories(dir / "logs");
    return dir;
}

void launcher_env(const char *script) {
    app::os::set_env("VANTOR_APP_USER_BASE", (scratch() / "user").u8string());
    app::os::set_env("VANTOR_LOG_DIR", (scratch() / "logs").u8string());
    app::os::set_env("OLVANE_APP_NO_DIALOG", "1");
    app::os::set_env("OLVANE_INPUT_HOST", "0");
    app::os::set_env("OLVANE_SETTINGS", "none");
    app::os::set_env("OLVANE_LAUNCHER_SCRIPT", script);
    // Keep only the newest logs from piling up across iterations.
    std::error_code ec;
    fs::remove_all(scratch() / "logs", ec);
    fs::create_directories(scratch() / "logs", ec);
}

bool have_display(benchmark::State &state) {
    if (std::getenv("DISPLAY"))
        return true;
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1400x1000x24\"");
    return false;
}

void run_once(benchmark::State &state, const std::vector<std::string> &argv) {
    app::os::Process process;
    std::string error;
    if (!app::os::start(argv, nullptr, &process, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int code = app::os::wait(process);
    if (code != 0)
        state.SkipWithError(("exit code " + std::to_string(code)).c_str());
}

void BM_StartBareWindow(benchmark::State &state) {
    if (!have_display(state))
        return;
    const std::vector<std::string> argv = {(bin_dir() / "launcher_bare_window").u8string()};
    for (auto _ : state)
        run_once(state, argv);
}

void BM_StartLauncherWindow(benchmark::State &state) {
    if (!have_display(state))
        return;
    launcher_env("5:quit");
    const std::vector<std::string> argv = {(bin_dir() / "VantorOlvane").u8string(), "--launcher"};
    for (auto _ : state)
        run_once(state, argv);
}

long resident_kib(intptr_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The largest resident set of a program while its window stays open for two seconds.
void resident_memory(benchmark::State &state, const std::vector<std::string> &argv) {
    long most = 0;
    for (auto _ : state) {
        app::os::Process process;
        std::string error;
        if (!app::os::start(argv, nullptr, &process, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const intptr_t pid = process.id;
        while (app::os::finished(process) < 0) {
            most = std::max(most, resident_kib(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    state.counters["rss_MiB"] = most / 1024.0;
}

void BM_LauncherResidentMemory(benchmark::State &state) {
    if (!have_display(state))
        return;
    launcher_env("2000:quit");
    resident_memory(state, {(bin_dir() / "VantorOlvane").u8string(), "--launcher"});
}

void BM_BareResidentMemory(benchmark::State &state) {
    if (!have_display(state))
        return;
    resident_memory(state, {(bin_dir() / "launcher_bare_window").u8string(), "2000"});
}

BENCHMARK(BM_StartBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_StartLauncherWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_BareResidentMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LauncherResidentMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
