// The app's self-update: the staging run of the new app, the swap that puts it in place, and the clean-up at the next
// start.
//
//   Staging        start_download, poll_download, the cancel file
//   Swap           stage_problem, swap_in, updated_relaunch, swap, undo_update
//   Clean-up       update_cleanup
#include "app.h"
#include "log_line.h"
#include "app_update.h"
#include "home_moves.h"
#include "record_file.h"
#include "self_install.h"

#include "app_os.h"
#include "child_job.h"

#include <SDL3/SDL_timer.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>

namespace app {

namespace {

os::ChildJob g_staging;

} // namespace

Stage g_stage = Stage::None;
os::Process &g_stage_process = g_staging.process;
std::filesystem::path &g_scratch = g_staging.scratch;
std::filesystem::path &g_status = g_staging.status;
std::filesystem::path &g_cancel = g_staging.cancel;
std::filesystem::path &g_log = g_staging.log;
uint64_t &g_started_ms = g_staging.started_ms;
bool &g_cancelling = g_staging.cancelling;
std::filesystem::path g_staged;
std::string g_line;
std::string g_error;
bool g_leave = false;

namespace {

// How long the swap waits for another copy that changes the home: it holds the window meanwhile.
constexpr unsigned long k_swap_lock_wait_ms = 10000;
// The program this run swapped out, to put back when the new one cannot start.
std::filesystem::path g_swapped_program;

// The program's name inside a staged app.
const char *releases_program() { return "VantorOlvane.exe"; }

std::string local_stamp() {
    std::time_t now = std::time(nullptr);
    char text[32] = "";
    // Main thread only, so the shared result of localtime is safe here.
    if (const std::tm *local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local);
    return text;
}

std::filesystem::path with_suffix(std::filesystem::path path, const char *suffix) {
    path += suffix;
    return path;
}

// The whole swap, from the five renames to the relaunch list.
void swap() {
    std::filesystem::path home = bundle_path();
    std::filesystem::path me = program();
    std::string error;
    if (home.empty() || me.empty() || !swap_in(home, me, default_swap_ops(), &error)) {
        if (home.empty() || me.empty())
            error = "this copy's folder is not known";
        g_error = "The new app could not be put in place (" + error + "). This version is still installed.";
        g_stage = Stage::Failed;
        return;
    }
    app::log_line("APP", "update: v%s is in place at %s; starting it", g_version.c_str(), home.u8string().c_str());
    relaunch() = updated_relaunch(me, arguments());
    g_swapped_program = me;
    g_leave = true;
}

bool exists_at(const std::filesystem::path &path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The line end of a text file here.
const char *line_end() { return std::filesystem::path::preferred_separator == '\\' ? "\r\n" : "\n"; }

} // namespace

// ---- Staging --------------------------------------------------------------------------------------------------------

void start_download() {
    std::filesystem::path home = bundle_path();
    if (home.empty()) {
        g_stage = Stage::NotBundle;
        return;
    }
    // The tag reaches the engine's command line: an answer's text that could read as an option never does.
    if (!release_tag(g_tag)) {
        g_error = "The update names no release that can be downloaded. Download v" + g_version +
                  " from the release page instead.";
        g_stage = Stage::Failed;
        return;
    }
    g_staged = home / ".update";
    // The engine wants a fresh stage folder; an unfinished earlier run may have left one.
    std::string ignored;
    os::remove_tree(g_staged, &ignored);
    if (!os::writable(home)) {
        g_error = "This app cannot be replaced where it is (" + home.u8string() + " is not writable). Download v" +
                  g_version + " from the release page instead.";
        g_stage = Stage::Failed;
        return;
    }
    std::string stamp = local_stamp();
    std::string why;
    if (!os::new_scratch(g_staging, os::k_update_scratch_head, stamp, &why)) {
        g_error = "The update could not start (its temporary folder could not be made: " + why + ").";
        g_stage = Stage::Failed;
        return;
    }
    std::string made;
    std::filesystem::path logs = log_dir();
    if (!logs.empty())
        os::make_folders(logs, &made);
    g_log = logs / ("update-" + stamp + ".log");
    g_line.clear();
    g_error.clear();
    g_cancelling = false;
    app::log_line("APP", "update: downloading %s into %s, log %s", g_tag.c_str(), g_staged.u8string().c_str(),
                  g_log.u8string().c_str());
    std::string error;
    if (!spawn_engine({"--stage-app", g_tag, "--stage-dir", g_staged.u8string(), "--status-file", g_status.u8string(),
                       "--cancel-file", g_cancel.u8string(), "--log", g_log.u8string()},
                      &g_staging, &error)) {
        g_error = error;
        g_stage = Stage::Failed;
        os::remove_scratch(g_staging);
        return;
    }
    g_started_ms = SDL_GetTicks();
    g_stage = Stage::Downloading;
}

void poll_download() {
    if (g_stage != Stage::Downloading)
        return;
    std::string line = read_line(g_status);
    if (!line.empty())
        g_line = line;
    int code = os::poll_job(g_staging);
    if (code < 0)
        return;
    line = read_line(g_status);
    if (!line.empty())
        g_line = line;
    os::remove_scratch(g_staging);
    app::log_line("APP", "update: download ended, exit %s (%s)", os::exit_text(g_stage_process).c_str(),
                  g_line.c_str());
    if (code == 0) {
        swap();
        return;
    }
    std::string ignored;
    os::remove_tree(g_staged, &ignored);
    if (code == 6)
        g_error = "The update was cancelled. Nothing was changed.";
    else
        g_error = g_line.empty() ? "The update stopped." : g_line;
    g_stage = Stage::Failed;
}

bool update_busy() { return os::job_running(g_staging); }

void update_request_cancel() {
    // Also when the file could not be written: the engine is asked once, and the page stops offering Cancel.
    if (os::cancel_job(g_staging, nullptr) != os::Cancel::Skipped)
        g_cancelling = true;
}

// ---- Swap -----------------------------------------------------------------------------------------------------------

SwapOps default_swap_ops() { return default_move_ops(); }

std::string stage_problem(const std::filesystem::path &staged) {
    if (!has_file(staged, releases_program()))
        return std::string("the download holds no ") + releases_program();
    if (!has_file(staged / "payload", "manifest.json"))
        return "the download's setup files are incomplete";
    std::string digest = read_first_line(staged / "payload.sha256");
    bool hex = digest.size() == 64;
    for (char ch : digest)
        hex = hex && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'));
    if (!hex)
        return "the download names no digest of its setup files";
    // As this app checks the payload it carries itself: a half-written or foreign program never goes in.
    if (!os::carries_payload(staged / releases_program(), digest))
        return "the downloaded app does not carry the setup files its digest names";
    return "";
}

bool swap_in(const std::filesystem::path &home, const std::filesystem::path &program, const SwapOps &ops,
             std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    const std::filesystem::path staged = home / ".update";
    why = stage_problem(staged);
    if (!why.empty()) {
        app::log_line("APP", "update: not swapping it in: %s", why.c_str());
        return false;
    }
    HomeLock lock;
    if (lock_home(home, k_swap_lock_wait_ms, &lock) == Locked::Busy) {
        why = "another copy of the app is changing " + home.u8string();
        return false;
    }
    const std::string name = program.filename().u8string(), stage = std::string(".update/");
    os::remove_path(with_suffix(program, ".old"), &ignored);
    os::remove_tree(home / "payload.old", &ignored);
    const std::vector<Move> moves = {
        {name, name + ".old"},
        {"payload", "payload.old"},
        {stage + releases_program(), name},
        {stage + "payload", "payload"},
        {stage + "payload.sha256", "payload.sha256.new"},
        {"payload.sha256.new", "payload.sha256", true},
    };
    why = make_moves(home, moves, ops);
    if (!why.empty())
        return false;
    os::remove_tree(staged, &ignored);
    return true;
}

std::vector<std::string> updated_relaunch(const std::filesystem::path &program, const std::vector<std::string> &args) {
    std::vector<std::string> list{program.u8string()};
    for (const std::string &arg : args)
        if (arg != "--updated")
            list.push_back(arg);
    list.push_back("--updated");
    return list;
}

// ---- Clean-up -------------------------------------------------------------------------------------------------------

bool undo_update(const std::string &why) {
    if (!g_leave || g_swapped_program.empty())
        return false;
    const std::filesystem::path me = g_swapped_program, home = me.parent_path();
    const std::string name = me.filename().u8string();
    std::string ignored;
    HomeLock lock;
    if (lock_home(home, k_swap_lock_wait_ms, &lock) == Locked::Busy || !exists_at(with_suffix(me, ".old")) ||
        !exists_at(home / "payload.old"))
        return false;
    std::vector<Move> moves = {
        {name, name + ".new"}, {"payload", "payload.new"}, {name + ".old", name}, {"payload.old", "payload"}};
    // The digest of the payload this program carries is the one the payload it put back was unpacked from.
    if (*payload_digest() && os::remove_path(home / "payload.sha256.new", &ignored) &&
        os::write_file(home / "payload.sha256.new", std::string(payload_digest()) + line_end(), &ignored))
        moves.push_back({"payload.sha256.new", "payload.sha256", true});
    if (!make_moves(home, moves, default_move_ops()).empty())
        return false;
    os::remove_path(with_suffix(me, ".new"), &ignored);
    os::remove_tree(home / "payload.new", &ignored);
    app::log_line("APP", "update: the new app could not be started (%s); the previous one is back in %s", why.c_str(),
                  home.u8string().c_str());
    std::vector<std::string> list{me.u8string()};
    for (const std::string &arg : arguments())
        if (arg != "--updated")
            list.push_back(arg);
    list.push_back("--update-failed");
    list.push_back(why);
    relaunch() = list;
    g_leave = false;
    return true;
}

// ---- Clean-up -------------------------------------------------------------------------------------------------------

void update_cleanup() {
    std::filesystem::path me = program();
    std::filesystem::path home = bundle_path();
    // A change of the program's folder left half done is finished first, even when its payload is not in place.
    if (home.empty() && !me.empty() && exists_at(me.parent_path() / k_home_moves))
        home = me.parent_path();
    if (home.empty())
        return;
    HomeLock lock;
    if (lock_home(home, k_swap_lock_wait_ms, &lock) == Locked::Busy)
        return; // another copy is changing it: its leftovers are cleared at a later start
    finish_moves(home, me.filename().u8string(), default_move_ops());
    std::error_code ec;
    std::filesystem::path old_program = with_suffix(me, ".old");
    std::string error;
    // The previous program may still be exiting for a moment after it started this one.
    for (int tries = 0; tries < 30 && exists_at(old_program); ++tries) {
        if (os::remove_path(old_program, &error))
            break;
        SDL_Delay(100);
    }
    if (exists_at(home / "payload.old")) {
        os::remove_tree(home / "payload.old", &error);
        app::log_line("APP", "update: removed the previous app");
    }
    os::remove_tree(home / ".update", &error);
}

} // namespace app
