// The app's self-update: whether this copy can replace itself, the staging run of the new app, the swap that puts
// it in place, and the clean-up at the next start.
//
//   Home           bundle_path
//   Staging        start_download, poll_download, the cancel file
//   Swap           swap_in with its undo, updated_relaunch, swap
//   Clean-up       update_cleanup
#include "app.h"
#include "app_update.h"

#include "app_os.h"
#include "app_screens.h"

#include <SDL3/SDL_timer.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>

namespace app {

// start_download sets Downloading as its last act, once the engine is running, and poll_download
// does nothing in another stage. A run then ends in Failed or, after a successful swap, with
// g_leave set.
Stage g_stage = Stage::None;
os::Process g_stage_process;
std::filesystem::path g_staged;
std::filesystem::path g_scratch;
// The status and cancel files both lie inside g_scratch, so removing that folder removes them too.
std::filesystem::path g_status;
std::filesystem::path g_cancel;
std::filesystem::path g_log;
std::string g_line;
std::string g_error;
uint64_t g_started_ms = 0;
bool g_cancelling = false;
bool g_leave = false;

namespace {

// Up to 40 tries with 250 ms after each failed one: a single rename may take about ten seconds
// before swap_in gives up.
constexpr int k_rename_tries = 40;
constexpr unsigned k_rename_pause_ms = 250;

// The program's name inside a staged app.
const char *releases_program() { return "VantorOlvane.exe"; }

// Local time in the form YYYYMMDD-HHMMSS, or an empty text when the time cannot be converted. One
// stamp goes into both the scratch folder's name and the log's, so the two can be matched.
std::string local_stamp() {
    std::time_t now = std::time(nullptr);
    char text[32] = "";
    // Main thread only, so the shared result of localtime is safe here.
    if (const std::tm *local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local);
    return text;
}

// Appends to the whole name instead of replacing the extension: VantorOlvane.exe becomes
// VantorOlvane.exe.old. swap_in and update_cleanup must build the same name.
std::filesystem::path with_suffix(std::filesystem::path path, const char *suffix) {
    path += suffix;
    return path;
}

// Uses the error_code form, so a failed rename is returned and not thrown; *error is written only
// on failure.
bool plain_rename(const std::filesystem::path &from, const std::filesystem::path &to, std::string *error) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec && error)
        *error = ec.message();
    return !ec;
}

void plain_pause(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The whole swap, from the five renames to the relaunch list.
void swap() {
    std::filesystem::path home = bundle_path();
    std::filesystem::path me = program();
    std::string error;
    if (home.empty() || me.empty() || !swap_in(home, me, default_swap_ops(), &error)) {
        // With either path empty, swap_in was never called and left no reason, so one is given
        // here.
        if (home.empty() || me.empty())
            error = "this copy's folder is not known";
        g_error = "The new app could not be put in place (" + error + "). This version is still installed.";
        g_stage = Stage::Failed;
        return;
    }
    std::fprintf(stderr, "[APP] update: v%s is in place at %s; starting it\n", g_version.c_str(),
                 home.u8string().c_str());
    std::fflush(stderr);
    // `me` is still the right path to start: swap_in has put the new program under the old one's
    // name.
    relaunch() = updated_relaunch(me, arguments());
    g_leave = true;
}

} // namespace

// ---- Home -----------------------------------------------------------------------------------------------------------

std::filesystem::path bundle_path() {
    std::filesystem::path folder = payload();
    std::filesystem::path me = program();
    if (folder.empty() || me.empty())
        return {};
    std::error_code ec;
    // Compares the folders on disk, not their spelling, so two ways of writing one path match. An
    // error, such as a missing folder beside the program, counts as not replaceable.
    bool same = std::filesystem::equivalent(folder, me.parent_path() / "payload", ec);
    return !ec && same ? me.parent_path() : std::filesystem::path();
}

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
    // Staged inside the home so that swap_in's renames stay within one folder tree; a rename
    // cannot carry files to another volume.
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
    g_scratch = os::new_temp_folder(os::k_update_scratch_head, stamp, &why);
    if (g_scratch.empty()) {
        g_error = "The update could not start (its temporary folder could not be made: " + why + ").";
        g_stage = Stage::Failed;
        return;
    }
    std::error_code ec;
    g_status = g_scratch / "status.txt";
    g_cancel = g_scratch / "cancel";
    std::filesystem::path logs = log_dir();
    if (!logs.empty())
        std::filesystem::create_directories(logs, ec);
    g_log = logs / ("update-" + stamp + ".log");
    // Clears what an earlier attempt left. A kept g_line could be shown as this run's failure, and
    // a kept g_cancelling would make update_request_cancel ignore the player.
    g_line.clear();
    g_error.clear();
    g_cancelling = false;
    std::fprintf(stderr, "[APP] update: downloading %s into %s, log %s\n", g_tag.c_str(), g_staged.u8string().c_str(),
                 g_log.u8string().c_str());
    std::fflush(stderr);
    std::string error;
    // The cancel file is only named here, not created: its later appearance is the request to
    // stop.
    if (!spawn_engine({"--stage-app", g_tag, "--stage-dir", g_staged.u8string(), "--status-file", g_status.u8string(),
                       "--cancel-file", g_cancel.u8string(), "--log", g_log.u8string()},
                      &g_stage_process, &error)) {
        g_error = error;
        g_stage = Stage::Failed;
        // poll_download will not clean up after this attempt, because the stage is not
        // Downloading.
        os::remove_tree(g_scratch, &ignored);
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
    // A negative code means the engine is still running, so the stage stays as it is until a later
    // call.
    int code = os::finished(g_stage_process);
    if (code < 0)
        return;
    // Read once more after the exit: the engine may have written its last line between the first
    // read and its end. This must come before the scratch folder, which holds the file, is
    // removed.
    line = read_line(g_status);
    if (!line.empty())
        g_line = line;
    std::string ignored;
    os::remove_tree(g_scratch, &ignored);
    std::fprintf(stderr, "[APP] update: download ended, exit %s (%s)\n", os::exit_text(g_stage_process).c_str(),
                 g_line.c_str());
    std::fflush(stderr);
    // The exit code alone decides. A cancel that came too late for the engine to act on does not
    // stop the swap.
    if (code == 0) {
        swap();
        return;
    }
    os::remove_tree(g_staged, &ignored);
    if (code == 6)
        g_error = "The update was cancelled. Nothing was changed.";
    else
        g_error = g_line.empty() ? "The update stopped." : g_line;
    g_stage = Stage::Failed;
}

bool update_busy() { return g_stage_process.id != 0; }

// Only asks: the engine runs on and the stage stays Downloading until poll_download sees it exit.
// g_cancelling keeps the file from being written twice in one run.
void update_request_cancel() {
    if (g_stage_process.id == 0 || g_cancelling)
        return;
    std::ofstream out(g_cancel, std::ios::binary | std::ios::trunc);
    out << "cancel";
    out.close();
    g_cancelling = true;
}

// ---- Swap -----------------------------------------------------------------------------------------------------------

SwapOps default_swap_ops() { return SwapOps{plain_rename, plain_pause}; }

bool swap_in(const std::filesystem::path &home, const std::filesystem::path &program, const SwapOps &ops,
             std::string *error) {
    std::error_code ec;
    const std::filesystem::path old_program = with_suffix(program, ".old");
    // Leftovers of an earlier update would stand in the way of the first two renames, so they go
    // first.
    std::filesystem::remove(old_program, ec);
    std::string ignored;
    os::remove_tree(home / "payload.old", &ignored);

    const std::filesystem::path staged = home / ".update";
    // The order matters: the current program and payload move aside before the new ones take their
    // names. Windows lets a running program be renamed but not overwritten. The checksum arrives
    // as .new, so the old one stays untouched until all five renames are made.
    const std::filesystem::path moves[5][2] = {
        {program, old_program},
        {home / "payload", home / "payload.old"},
        {staged / releases_program(), program},
        {staged / "payload", home / "payload"},
        {staged / "payload.sha256", home / "payload.sha256.new"},
    };
    for (int step = 0; step < 5; ++step) {
        std::string why;
        bool moved = false;
        // A file scanner may hold freshly staged files for a moment.
        for (int tries = 0; tries < k_rename_tries && !moved; ++tries) {
            moved = ops.rename(moves[step][0], moves[step][1], &why);
            if (!moved)
                ops.pause(k_rename_pause_ms);
        }
        if (moved)
            continue;
        std::fprintf(stderr, "[APP] could not rename %s to %s: %s\n", moves[step][0].u8string().c_str(),
                     moves[step][1].u8string().c_str(), why.c_str());
        std::fflush(stderr);
        // Undone in reverse, so that each name is free again when its old owner returns. If step 3
        // fails, step 2 sends the new program back to .update, step 1 restores payload, and step 0
        // restores the program.
        for (int back = step - 1; back >= 0; --back) {
            std::string lost;
            ops.rename(moves[back][1], moves[back][0], &lost);
        }
        if (error)
            *error = why;
        return false;
    }
    // Reached only with all five renames made; nothing from here on is undone.
    std::filesystem::remove(home / "payload.sha256", ec);
    std::string lost;
    ops.rename(home / "payload.sha256.new", home / "payload.sha256", &lost);
    // The .old copies stay, since this process still runs from one of them; update_cleanup removes
    // them at the next start.
    os::remove_tree(staged, &ignored);
    return true;
}

// Drops an "--updated" inherited from an earlier update before adding one at the end, so repeated
// updates do not pile it up: {"--updated", "--x"} gives {program, "--x", "--updated"}.
std::vector<std::string> updated_relaunch(const std::filesystem::path &program, const std::vector<std::string> &args) {
    std::vector<std::string> list{program.u8string()};
    for (const std::string &arg : args)
        if (arg != "--updated")
            list.push_back(arg);
    list.push_back("--updated");
    return list;
}

// ---- Clean-up -------------------------------------------------------------------------------------------------------

void update_cleanup() {
    std::filesystem::path home = bundle_path();
    if (home.empty())
        return;
    std::error_code ec;
    std::filesystem::path old_program = with_suffix(program(), ".old");
    // The previous program may still be exiting for a moment after it started this one.
    for (int tries = 0; tries < 30 && std::filesystem::exists(std::filesystem::symlink_status(old_program, ec)); ++tries) {
        if (std::filesystem::remove(old_program, ec) && !ec)
            break;
        // 30 waits of 100 ms bound the delay at start to about three seconds; a file still held
        // then is left for a later start.
        SDL_Delay(100);
    }
    std::string error;
    if (std::filesystem::exists(std::filesystem::symlink_status(home / "payload.old", ec))) {
        os::remove_tree(home / "payload.old", &error);
        std::fprintf(stderr, "[APP] update: removed the previous app\n");
    }
    // Also clears a stage folder left by a download that was cut short or a swap that failed.
    os::remove_tree(home / ".update", &error);
}

} // namespace app
