// "OPTIMIZE DISK USAGE": an inspection run of the engine, then, only when the player presses "Optimize now", an
// applying run. The app lets the play lock go while the engine works and takes it back when it ends.
//
//   Record         g_optimization
//   Runs           optimization_begin, optimization_poll, optimization_request_cancel
//   Answers        optimization_answer, disk_optimization_completed
//   Screen state   screen_open_optimization, optimization_back (the screen draws from the record)
#include "disk_optimization.h"

#include "app.h"
#include "app_os.h"
#include "json_values.h"
#include "operations.h"
#include "setup_runs.h"

#include <SDL3/SDL_timer.h>

#include <cstdint>

namespace app {

Optimization g_optimization;

namespace {

namespace fs = std::filesystem;

const char *const k_kind = "disk-optimization-v1";

} // namespace

// ---- Runs -----------------------------------------------------------------------------------------------------------

void optimization_begin(bool apply) {
    Optimization &o = g_optimization;
    o.active = true;
    o.applying = apply;
    o.cancelling = false;
    o.ready = false;
    o.message.clear();
    const fs::path logs = log_dir();
    std::string why = "the log folder is not known";
    if (logs.empty() || !os::make_folders(logs, &why)) {
        o.message = "Could not prepare disk optimization: " + why;
        return;
    }
    o.scratch =
        logs / (".disk-optimization-" + std::to_string(os::process_id()) + "-" + std::to_string(SDL_GetTicks()));
    // Made new: a folder or link already standing at the name would let the answer and the cancel file be planted.
    if (!os::create_new_folder(o.scratch, &why)) {
        o.message = "Could not prepare disk optimization: " + why;
        return;
    }
    o.answer = o.scratch / "result.json";
    o.cancel = o.scratch / "cancel";
    o.log = logs / ("disk-optimization-" + std::to_string(SDL_GetTicks()) + ".log");
    std::vector<std::string> args{
        "--compact-save-images", "--install-dir", install().root.u8string(), "--optimization-result",
        o.answer.u8string(),     "--cancel-file", o.cancel.u8string(),       "--log",
        o.log.u8string()};
    if (apply)
        args.push_back("--apply-compaction");
    // The engine takes the play lock itself.
    unlock_install();
    if (!spawn_engine(args, &o, &o.message)) {
        lock_install();
        os::remove_scratch(o);
    }
    o.started = SDL_GetTicks();
}

void optimization_poll() {
    Optimization &o = g_optimization;
    if (!os::job_running(o))
        return;
    int code = os::poll_job(o);
    if (code < 0)
        return;
    OptimizationAnswer answer = optimization_answer(os::read_shared(o.answer));
    o.supported = answer.apply_supported;
    o.ready = code == 0 && answer.ready;
    o.message = answer.message.empty() ? "Disk optimization stopped. Open the log for details." : answer.message;
    if (!lock_install()) {
        o.ready = false;
        o.message += " Close other copies of the game before returning to the launcher.";
    }
    os::remove_scratch(o);
}

// ---- Answers --------------------------------------------------------------------------------------------------------

OptimizationAnswer optimization_answer(const std::string &text) {
    std::map<std::string, std::string> members = json_values(text);
    OptimizationAnswer answer;
    answer.apply_supported = members["apply_supported"] == "true";
    answer.ready = members["kind"] == k_kind && members["status"] == "ready";
    answer.message = members["message"];
    return answer;
}

bool disk_optimization_completed() {
    const fs::path data = install().data;
    if (data.empty())
        return false;
    std::map<std::string, std::string> members = json_values(os::read_shared(data / "disk-optimization.json"));
    return members["kind"] == k_kind && members["status"] == "complete";
}

bool optimization_busy() { return os::job_running(g_optimization); }

void optimization_request_cancel() {
    Optimization &o = g_optimization;
    switch (os::cancel_job(o, nullptr)) {
    case os::Cancel::Skipped: return;
    case os::Cancel::Failed:
        o.message = "Could not request cancellation. Try Cancel again or wait for optimization to finish.";
        return;
    case os::Cancel::Written: o.message.clear(); return;
    }
}

// ---- Screen state ---------------------------------------------------------------------------------------------------

void screen_open_optimization() {
    if (!install().installed || screen_busy())
        return;
    g_optimization = Optimization();
    optimization_begin(false);
}

void optimization_back() {
    if (lock_install())
        g_optimization.active = false;
    else
        g_optimization.message = "Close other copies of the game before returning to the launcher.";
}

} // namespace app
