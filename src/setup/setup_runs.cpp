// Setup runs: one setup operation of the engine at a time, from its command line to its end.
//
//   Module state       the g_ fields the app's screens share
//   Starting a run     start, start_update_build, target_label
//   Following a run    poll, note_status, note_stage, finish, cancel_run
//   Requests           first_setup, resume_setup (recorded by main, started on the first frame)
#include "setup_runs.h"
#include "log_line.h"

#include "app.h"
#include "pc_settings_catalog.h"
#include "utf8.h"

#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <ctime>
#include <system_error>

namespace app {

// ---- Module state -------------------------------------------------------------------------------------------------

Screen g_screen = Screen::None;
Run g_run;
Request g_request;
char g_dump[k_field_size] = {};
char g_root[k_field_size] = {};
char g_data[k_field_size] = {};
bool g_hd = false;
int g_experience = 1;
bool g_apply_experience = false;
std::string g_form_error;
bool g_resume_setup = false;
bool g_resume_tools = false;
bool g_handoff_started = false;
bool g_first_setup = false;
int g_first_experience = 1;
bool g_first_hd = false;
std::string g_first_dump;
bool g_tools_missing = false;
bool g_install_tools = true;
bool g_tools_known = false;

void set_field(char (&field)[k_field_size], const std::string &text) {
    const size_t n = utf8_fit(text, k_field_size - 1);
    text.copy(field, n);
    field[n] = '\0';
}

namespace {

constexpr size_t k_status_max = 65536;

std::string strip_line_ends(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string read_status() { return strip_line_ends(os::read_shared(g_run.status, 0, k_status_max)); }

std::string stamp_now() {
    std::time_t now = std::time(nullptr);
    char text[32] = {};
    // Main thread only, so the shared result of localtime is safe here.
    if (const std::tm *local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local);
    return text;
}

} // namespace

void note_stage(const std::string &line) { stage_line(g_run, line); }

// ---- Starting a run -----------------------------------------------------------------------------------------------

bool start(const std::string &operation, const std::string &title, const std::string &root, const std::string &data,
           const std::string &dump, bool hd, bool install_tools) {
    // Without a runtime no copy could run the request: say so before the hand-off, the last run and the play lock
    // are touched.
    if (payload().empty() || python_in(payload()).empty()) {
        g_form_error = k_no_setup_files;
        return false;
    }
    const bool tools = install_tools || (g_tools_missing && g_install_tools);

    // The old play wrapper keeps its program mapped while it waits on us: a fresh copy runs the request instead.
    const std::vector<std::string> argv = {program().u8string(),
                                           "--install",
                                           root,
                                           "--payload",
                                           payload().u8string(),
                                           "--launcher",
                                           "--resume-setup",
                                           operation,
                                           title,
                                           root,
                                           data,
                                           dump,
                                           hd ? "1" : "0",
                                           tools ? "1" : "0"};
    switch (os::setup_handoff(std::filesystem::u8path(root), argv, &g_form_error)) {
    case os::SetupHandoff::Failed: return false;
    case os::SetupHandoff::Started: g_handoff_started = true; return true;
    case os::SetupHandoff::Unneeded: break;
    }

    g_request = Request{operation, title, root, data, dump, hd};
    g_run = Run{};
    g_run.operation = operation;
    g_run.title = title;
    g_run.hd = hd;

    const std::string stamp = stamp_now();
    // A folder of its own, made new under a name no other program can guess: its status and cancel files cannot be
    // planted or read by anyone else in a shared temporary folder.
    std::string why;
    if (!os::new_scratch(g_run, os::k_setup_scratch_head, stamp, &why)) {
        g_form_error = "Setup could not start: its temporary folder could not be made (" + why + ").";
        return false;
    }
    std::error_code ec;
    // Without a log folder the log goes to the temporary-files folder, not into whatever folder is current (the
    // game's own once an install is loaded); it outlives the scratch folder so Open log still finds it.
    std::filesystem::path logs = log_dir();
    if (logs.empty())
        logs = g_run.scratch.parent_path();
    os::make_folders(logs, nullptr);
    g_run.log = logs / ("setup-" + stamp + ".log");
    // A second run within the same second appends to the same log: its stage list starts after the first run's lines.
    const uintmax_t earlier = std::filesystem::file_size(g_run.log, ec);
    if (!ec)
        g_run.log_read = earlier;

    std::vector<std::string> args = {"--bundled-only",
                                     "--operation",
                                     operation,
                                     "--install-dir",
                                     root,
                                     "--data-dir",
                                     data,
                                     "--status-file",
                                     g_run.status.u8string(),
                                     "--cancel-file",
                                     g_run.cancel.u8string(),
                                     "--log",
                                     g_run.log.u8string()};
    if (!dump.empty()) {
        args.push_back("--dump");
        args.push_back(dump);
    }
    if (hd)
        args.push_back("--hd-textures");
    args.push_back("--no-shortcuts");
    if (tools)
        args.push_back("--install-prerequisites");

    app::log_line("APP", "setup: %s (%s), log %s", operation.c_str(), root.c_str(), g_run.log.u8string().c_str());

    // The engine takes the play lock itself while it works.
    unlock_install();
    if (!spawn_engine(args, &g_run, &g_form_error)) {
        lock_install();
        return false;
    }
    g_run.started_ms = SDL_GetTicks();
    g_screen = Screen::Running;
    return true;
}

std::string target_label() { return build_label(payload_version(), other_build(install()) ? payload_commit() : ""); }

void start_update_build() {
    g_form_error.clear();
    const std::string title = "Updating to " + target_label();
    const Install &in = install();
    // Only the build differs: a clean rebuild from this app's payload.
    const char *operation = other_build(in) ? "rebuild" : "update";
    if (!start(operation, title, in.root.u8string(), in.data.u8string(), "", g_hd))
        g_screen = Screen::Maintenance;
}

// ---- Following a run ----------------------------------------------------------------------------------------------

void note_status(const std::string &line) {
    g_run.log_read += stage_log(g_run, os::read_shared(g_run.log, g_run.log_read, k_log_chunk));

    if (line.empty() || line == g_run.line)
        return;
    g_run.line = line;
    note_stage(line);
}

void finish(int code) {
    g_run.exit_code = code;
    g_run.ended_ms = SDL_GetTicks();
    note_status(read_status());
    os::remove_scratch(g_run);
    app::log_line("APP", "setup %s ended: exit %s (%s)", g_run.operation.c_str(), os::exit_text(g_run.process).c_str(),
                  g_run.line.c_str());

    if (lock_install()) {
        std::string why;
        if (load_install(&why))
            app::log_line("APP", "install %s, version %s", install().root.u8string().c_str(),
                          install().version.c_str());
        else if (!why.empty())
            app::log_line("APP", "%s", why.c_str());
    }

    if (code == 0)
        g_tools_missing = false;
    if (code == 0 && g_run.operation == "install" && install().installed) {
        if (g_apply_experience) {
            if (pc_experience_apply(g_experience) != 0)
                g_run.line += " Experience could not be saved; choose it in Settings.";
            g_apply_experience = false;
        }
        remember_install(install().root);
    }
    g_screen = Screen::Finished;
}

void poll() {
    if (!os::job_running(g_run))
        return;
    note_status(read_status());
    const int code = os::poll_job(g_run);
    if (code >= 0)
        finish(code);
}

void cancel_run() {
    if (os::cancel_job(g_run, nullptr) == os::Cancel::Skipped)
        return;
    // Also when the file could not be written: the engine is asked once, and the page stops offering Cancel.
    g_run.cancelling = true;
    app::log_line("APP", "setup: cancel requested");
}

// ---- Requests -----------------------------------------------------------------------------------------------------

void first_setup(int experience, bool hd, const std::string &dump) {
    g_first_setup = !dump.empty();
    g_first_experience = experience;
    g_first_hd = hd;
    g_first_dump = dump;
    app::log_line("APP", "first setup recorded: experience %d, hd %d", experience, hd ? 1 : 0);
}

void resume_setup(const std::string &operation, const std::string &title, const std::string &root,
                  const std::string &data, const std::string &dump, bool hd, bool install_tools) {
    if (operation != "install" && operation != "repair" && operation != "rebuild" && operation != "update")
        return;
    g_request = Request{operation, title, root, data, dump, hd};
    g_resume_tools = install_tools;
    g_resume_setup = true;
    app::log_line("APP", "setup request recorded: %s", operation.c_str());
}

} // namespace app
