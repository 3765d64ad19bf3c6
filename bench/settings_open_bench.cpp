// Opening settings.ini with all 115 settings (build, register, read and parse) and then saving it the
// way a page does after a change. The launcher does this at start and after every setup run.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "pc_settings_catalog.h"

namespace {

struct BenchFolder {
    std::filesystem::path path;
    BenchFolder() {
        std::random_device random;
        path = std::filesystem::temp_directory_path() / ("olvane-bench-" + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A complete file in a scratch folder, opened once; false (with the benchmark skipped) when that fails.
bool prepare(benchmark::State &state, const std::string &path) {
    // The [SETTINGS] line of every open would swamp the report.
    if (!freopen("/dev/null", "w", stderr)) {
        state.SkipWithError("cannot silence standard error");
        return false;
    }
    pc_settings_open(path.c_str()); // first run: writes the complete file
    if (pc_settings_open(path.c_str()) != PC_SETTINGS_ROWS) {
        state.SkipWithError("the full file did not read back");
        return false;
    }
    return true;
}

// What start-up does: open, parse, and an explicit save as after a page's change.
void BM_OpenParseSave(benchmark::State &state) {
    BenchFolder folder;
    const std::string path = (folder.path / "settings.ini").u8string();
    if (!prepare(state, path))
        return;
    int flip = 0;
    for (auto _ : state) {
        int read = pc_settings_open(path.c_str());
        olvane_settings_set("display", "brightness", 100 + (flip ^= 1));
        int failed = pc_settings_save_checked();
        benchmark::DoNotOptimize(read);
        if (read != PC_SETTINGS_ROWS || failed) {
            state.SkipWithError("open or save failed");
            break;
        }
    }
    state.SetLabel("115 rows");
}

// The two halves apart: the save's time is mostly the flush to the disk.
void BM_OpenParse(benchmark::State &state) {
    BenchFolder folder;
    const std::string path = (folder.path / "settings.ini").u8string();
    if (!prepare(state, path))
        return;
    for (auto _ : state)
        if (pc_settings_open(path.c_str()) != PC_SETTINGS_ROWS) {
            state.SkipWithError("open failed");
            break;
        }
}

void BM_Save(benchmark::State &state) {
    BenchFolder folder;
    const std::string path = (folder.path / "settings.ini").u8string();
    if (!prepare(state, path))
        return;
    int flip = 0;
    for (auto _ : state) {
        olvane_settings_set("display", "brightness", 100 + (flip ^= 1));
        if (pc_settings_save_checked()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_OpenParseSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
