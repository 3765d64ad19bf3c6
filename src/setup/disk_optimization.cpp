// "OPTIMIZE DISK USAGE": an inspection run of the engine, then, only when the player presses "Optimize now", an
// applying run. The app lets the play lock go while the engine works and takes it back when it ends.
//
//   Record         Optimization, g_optimization
//   Runs           begin, poll_optimization, optimization_request_cancel
//   Answers        optimization_answer, disk_optimization_completed
//   Screen         screen_open_optimization, optimization_screen_draw
#include "disk_optimization.h"

#include "app.h"
#include "app_os.h"
#include "app_screens.h"
#include "json_values.h"
#include "pc_ui_model.h"

#include <SDL3/SDL_timer.h>
#include <imgui.h>

#include <cstdint>
#include <fstream>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

struct Optimization {
    os::Process process;
    fs::path scratch;
    fs::path answer;
    fs::path cancel;
    fs::path log;
    bool active = false;
    bool applying = false;
    bool cancelling = false;
    bool supported = false;
    bool ready = false;
    uint64_t started = 0;
    std::string message;
};

Optimization g_optimization;

const char *const k_kind = "disk-optimization-v1";

bool alive() { return g_optimization.process.id != 0; }

void begin(bool apply) {
    Optimization &o = g_optimization;
    o.active = true;
    o.applying = apply;
    o.cancelling = false;
    o.ready = false;
    o.message.clear();
    const fs::path logs = log_dir();
    std::error_code ec;
    if (logs.empty() || (fs::create_directories(logs, ec), ec)) {
        o.message = "Could not prepare disk optimization: " +
                    (logs.empty() ? std::string("the log folder is not known") : ec.message());
        return;
    }
    o.scratch = logs / (".disk-optimization-" + std::to_string(os::process_id()) + "-" + std::to_string(SDL_GetTicks()));
    fs::create_directories(o.scratch, ec);
    if (ec) {
        o.message = "Could not prepare disk optimization: " + ec.message();
        return;
    }
    o.answer = o.scratch / "result.json";
    o.cancel = o.scratch / "cancel";
    o.log = logs / ("disk-optimization-" + std::to_string(SDL_GetTicks()) + ".log");
    std::vector<std::string> args{"--compact-save-images", "--install-dir", install().root.u8string(),
                                  "--optimization-result", o.answer.u8string(), "--cancel-file", o.cancel.u8string(),
                                  "--log", o.log.u8string()};
    if (apply)
        args.push_back("--apply-compaction");
    // The engine takes the play lock itself.
    unlock_install();
    if (!spawn_engine(args, &o.process, &o.message)) {
        lock_install();
        std::string ignored;
        os::remove_tree(o.scratch, &ignored);
    }
    o.started = SDL_GetTicks();
}

void poll_optimization() {
    Optimization &o = g_optimization;
    if (!alive())
        return;
    int code = os::finished(o.process);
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
    std::string ignored;
    os::remove_tree(o.scratch, &ignored);
}

} // namespace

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

// ---- Runs -----------------------------------------------------------------------------------------------------------

bool optimization_busy() { return alive(); }

void optimization_request_cancel() {
    Optimization &o = g_optimization;
    if (!alive() || o.cancelling)
        return;
    std::ofstream out(o.cancel, std::ios::binary | std::ios::trunc);
    out << "cancel";
    out.close();
    if (out.fail()) {
        o.message = "Could not request cancellation. Try Cancel again or wait for optimization to finish.";
        return;
    }
    o.message.clear();
    o.cancelling = true;
}

// ---- Screen ---------------------------------------------------------------------------------------------------------

void screen_open_optimization() {
    if (!install().installed || screen_busy())
        return;
    g_optimization = Optimization();
    begin(false);
}

bool optimization_screen_draw(float width, float height, UiResult *) {
    Optimization &o = g_optimization;
    if (!o.active)
        return false;
    poll_optimization();
    page_begin(width, height, "OPTIMIZE DISK USAGE");
    if (alive()) {
        if (o.cancelling)
            ImGui::TextWrapped("Stopping disk optimization...");
        else if (o.applying)
            ImGui::TextWrapped("Optimizing save images. Keep this window open until it finishes.");
        else
            ImGui::TextWrapped("Checking disk usage...");
        ImGui::TextDisabled("%u seconds elapsed", static_cast<unsigned>((SDL_GetTicks() - o.started) / 1000));
        if (!o.message.empty())
            ImGui::TextWrapped("%s", o.message.c_str());
    } else {
        ImGui::TextWrapped("%s", o.message.c_str());
    }
    page_actions();
    if (alive()) {
        ImGui::BeginDisabled(o.cancelling);
        bool cancel = ImGui::Button("Cancel");
        ImGui::EndDisabled();
        ui_target("optimization.cancel");
        if (cancel || back_pressed())
            optimization_request_cancel();
    } else {
        if (o.ready && o.supported) {
            if (ImGui::Button("Optimize now"))
                begin(true);
            ui_target("optimization.apply");
            ImGui::SameLine();
        }
        if (ImGui::Button("Back") || back_pressed()) {
            if (lock_install())
                o.active = false;
            else
                o.message = "Close other copies of the game before returning to the launcher.";
        }
        ui_target("optimization.back");
    }
    ImGui::SameLine();
    if (ImGui::Button("Open log"))
        pcui::open_path(o.log.u8string(), true);
    page_end();
    return true;
}

} // namespace app
