// The mod manager runner: one job at a time of the payload's mod manager, followed once a frame through its
// progress file, the one-line mod status the Mods pages show, switching a freshly installed mod on, the silent
// update check kept out of the player's way, and the one-time fighter notice.
//
//   State          what the runner keeps for the process
//   Starting       the command table, the program and its arguments
//   Polling        progress, the job's end, enabling the installed mod
//   Reading        what the pages ask
#include "mod_jobs.h"
#include "mod_view_state.h"
#include "payload_program.h"

#include "app.h"
#include "app_os.h"
#include "child_job.h"
#include "utf8.h"
#include "olvane_settings.h"
#include "paths.h"
#include "pc_folders.h"
#include "pc_settings_catalog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifndef VANTOR_MOD_SOURCE_DIR
#define VANTOR_MOD_SOURCE_DIR ""
#endif

namespace pcui {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- State ----------------------------------------------------------------------------------------------------------

std::string g_status;
// Set once a child process has started and cleared when mod_poll sees it end or stop_background
// ends it. Read it together with g_background: both true means a silent check, g_running alone
// means a job the player started.
bool g_running = false;
bool g_background = false;
float g_job_fraction = -1;
bool g_job_failed = false;
std::string g_job_command;
Clock::time_point g_job_started;
// Pack id waiting to be switched on. It is filled only by an "install-enable" request, and
// mod_poll acts on it only when the install exits with 0.
std::string g_enable_after_install;
bool g_testing_versions = false;
// Holds the absolute path text of the language pack's folder, not the bare pack name that
// mod_set_language receives. Empty means none.
std::string g_fighter_language;
// The running or last job: its process, its folder (the manager's state folder, which stays) and the progress and
// cancel files in it.
app::os::ChildJob g_job;
// A reference, so assigning g_job_root changes g_job.scratch itself.
fs::path &g_job_root = g_job.scratch;
bool g_view_read = false;

// ---- Starting -------------------------------------------------------------------------------------------------------

struct Command {
    const char *name;
    bool with_texture_root; // allowed while OLVANE_TEXTURE_ROOT points the Mods folder elsewhere
    bool language_pack;     // may compose fighter packs: gets "--language-pack"
};

// Only commands listed here can be started. "install-enable" is missing on purpose: start_job
// turns it into "install" before the lookup.
constexpr Command k_commands[] = {
    {"status", true, false},          {"refresh", true, false},        {"check-updates", true, false},
    {"install", false, true},         {"remove", false, true},         {"rollback", false, true},
    {"recover", false, true},         {"install-local", false, true},  {"fighter-enable", false, true},
    {"fighter-disable", false, true}, {"fighter-prepare", true, true},
};

const Command *find_command(const std::string &name) {
    for (const Command &command : k_commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

// When the current folder cannot be read this gives an empty path, so the "--game-dir" argument
// becomes the relative path "game".
fs::path working_folder() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? fs::path() : here;
}

// Text that is not UTF-8 cannot reach the child intact: it goes as an empty argument.
std::string argument(const std::string &text) { return !app::valid_utf8(text) ? std::string() : text; }

// Makes room for a job the player asked for. A player's own job is left alone, and since g_running
// is cleared here, mod_poll never reports the ended check.
void stop_background() {
    if (!g_running || !g_background)
        return;
    // The mod manager replaces its files whole, so a check ended here leaves nothing half-written.
    app::os::end_process(g_job.process, 1, 5000);
    g_running = false;
    g_background = false;
}

// Returns false so that start_job can set the status line and give up in one statement. For
// "check-updates" the text does not stay, because mod_start puts the earlier line back.
bool refuse(const char *status) {
    g_status = status;
    return false;
}

// Turns a request into a running child process. The checks come first, then the state folder and
// its files, then the arguments; the globals that describe the job change only after the process
// has started, so a refused start keeps the previous job's command and failure flag.
bool start_job(const std::string &request, const std::string &id) {
    std::string command = request == "install-enable" ? "install" : request;
    if (g_running && !g_background)
        return false;
    // Past the test above, a running job can only be a silent check, and a second check does not
    // replace the first.
    if (command == "check-updates" && g_running)
        return false;
    stop_background();

    const Command *known = find_command(command);
    if (!known)
        return false;
    // For "install-local" the id is the path of an archive, so the pack name rule applies only to
    // the other commands.
    if (!id.empty() && command != "install-local" && !pack_name(id))
        return false;
    // With the variable set, "status" and "refresh" still run, while "install" or "remove" stop
    // here.
    if (!app::os::env_text("OLVANE_TEXTURE_ROOT").empty() && !known->with_texture_root)
        return refuse("Managed installs use the data folder's mods directory; unset OLVANE_TEXTURE_ROOT first.");

    const PayloadProgram program = payload_program("setup/mods.py", VANTOR_MOD_SOURCE_DIR, "VANTOR_MOD_PYTHON");
    if (program.script.empty())
        return refuse("This installation has no mod helper; local mods still work.");
    if (program.runtime_missing)
        return refuse("Bundled Python is missing; repair this installation to use catalogue downloads.");
    const fs::path &script = program.script;
    const std::string &interpreter = program.interpreter;

    fs::path state = root();
    std::error_code ec;
    // symlink_status looks at the entry itself instead of following it. A folder that does not
    // exist yet passes this test and is created just below.
    if (!state.empty() && fs::is_symlink(fs::symlink_status(state, ec)))
        return refuse("Refusing a symlinked manager directory.");
    if (state.empty() || !app::os::make_folders(state, nullptr))
        return refuse("Could not create mod-manager state directory.");
    g_job_root = state;
    g_job.status = g_job_root / "progress.ini";
    g_job.cancel = g_job_root / "cancel";
    // Both files may remain from an earlier job. Without this the new job would be handed a cancel
    // file that already exists, and mod_poll would show the old progress as its own.
    app::os::remove_path(g_job.cancel, nullptr);
    app::os::remove_path(g_job.status, nullptr);

    const app::Install &in = app::install();
    // An installed copy reports the version of its install record, any other copy the version it
    // was built with.
    std::string runtime = in.installed ? in.version : std::string(VANTOR_VERSION);

    // Element 0 is the program to run and the script comes after Python's "-B", which stops it
    // writing .pyc files. Optional switches are appended below, so the fixed part keeps its order.
    std::vector<std::string> args = {interpreter,       "-B",
                                     path_utf8(script), command,
                                     "--data-dir",      folder_path(Folder::Data),
                                     "--runtime",       runtime,
                                     "--cancel-file",   path_utf8(g_job.cancel),
                                     "--capability",    "wide-v1",
                                     "--capability",    "language-v1",
                                     "--capability",    "story-caf-v1",
                                     "--capability",    "fighters-v1",
                                     "--game-dir",      path_utf8(working_folder() / "game")};
    if (g_testing_versions)
        args.push_back("--prerelease");
    if (!id.empty()) {
        // An id is a pack name, which never begins with "-"; a ZIP's path is made absolute so it cannot either.
        args.push_back(command == "install-local" ? "--archive" : "--id");
        args.push_back(command == "install-local" ? absolute_path_text(id) : id);
    }
    if (known->language_pack && !g_fighter_language.empty()) {
        args.push_back("--language-pack");
        args.push_back(g_fighter_language);
    }
    // Runs after the last argument is added so that it covers them all. An interpreter path that
    // is not UTF-8 becomes empty here, which the args[0] test below turns into a refusal.
    for (std::string &arg : args)
        arg = argument(arg);

    std::string error;
    if (args[0].empty() || !app::os::start_job(g_job, args, &error))
        return refuse("Could not start mod helper.");

    // Any other request clears the pending id, so a plain "install" never enables a pack left over
    // from an earlier request.
    g_enable_after_install = request == "install-enable" ? id : std::string();
    g_job_command = command;
    g_job_fraction = -1;
    g_job_failed = false;
    g_job_started = Clock::now();
    g_background = command == "check-updates";
    g_running = true;
    // Written for a silent check too; mod_start restores the former text afterwards.
    g_status = command == "install-local" ? "Starting the install..." : "Working on mods...";
    return true;
}

// ---- Polling --------------------------------------------------------------------------------------------------------

void show_progress(const std::string &message, const IniSections &progress) {
    g_status = message;
    // Reset first, so a step that reports no byte total shows no fraction from the step before it.
    g_job_fraction = -1;
    std::string total_text = ini_value(progress, "progress", "total");
    if (total_text.empty() || total_text == "0")
        return;
    double done = static_cast<double>(leading_decimal(ini_value(progress, "progress", "done"), UINT64_MAX));
    double total = static_cast<double>(leading_decimal(total_text, UINT64_MAX));
    // Catches totals without leading digits, such as "abc", which read as 0 and would otherwise be
    // divided by.
    if (total <= 0)
        return;
    // Clamped because done may pass total. With done 1572864 and total 3145728 the fraction is 0.5
    // and the status gains " (1.5 of 3.0 MB)".
    g_job_fraction = done >= total ? 1.0f : static_cast<float>(done / total);
    char sizes[96];
    std::snprintf(sizes, sizeof sizes, " (%.1f of %.1f MB)", done / 1048576.0, total / 1048576.0);
    g_status += sizes;
}

// Switches on the pack that an "install-enable" has just installed. It relies on mod_poll having
// reread the view and cleared g_running: the category comes from that view, and the fighter branch
// starts another job, which start_job refuses while a player's job runs.
void enable_installed(const std::string &id) {
    auto managed = view_state().installed.find(id);
    if (managed != view_state().installed.end() && managed->second.category == "fighters") {
        g_enable_after_install.clear();
        if (!mod_start("fighter-enable", id))
            g_status = "Installed, but the fighter pack could not be enabled. Open Fighters and retry.";
        return; // a fighter pack never enters the texture-pack settings
    }

    char packs[OLVANE_SETTING_TEXT_MAX];
    char language[OLVANE_SETTING_TEXT_MAX];
    olvane_settings_get_text("textures", "packs", packs, sizeof packs, "");
    olvane_settings_get_text("language", "pack", language, sizeof language, "");
    std::vector<Pack> list = inventory(app::path_of(folder_path(Folder::Mods)), packs, language);
    // list.size() stands for "not found". A pack that the inventory lists with a problem counts as
    // not found, so it is never enabled.
    size_t at = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == id && list[i].problem.empty())
            at = i;
    if (at == list.size()) {
        g_status =
            "Download finished, but the installed pack could not be enabled. Open Installed to inspect its status.";
        return;
    }
    Pack pack = list[at];
    // A language pack depends on one setting, a texture pack on two, since it must be in the list
    // and textures must be enabled. One override from the environment is enough to stop here,
    // before any setting is changed.
    bool blocked = pack.language ? olvane_settings_from_env("language", "pack")
                                 : olvane_settings_from_env("textures", "packs") ||
                                       olvane_settings_from_env("textures", "enabled");
    if (blocked) {
        g_status = "Installed. A launch environment override prevents enabling this mod; remove it and enable in "
                   "Installed.";
        return;
    }
    if (pack.language) {
        olvane_settings_set_text("language", "pack", pack.name.c_str());
    } else {
        // The last pack has the highest priority.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        // The pack moves to the end even if it was already in the list: with A, B, C and A just
        // installed, the order becomes B, C, A.
        pack.selected = true;
        list.push_back(pack);
        std::string text = selected_packs(list);
        // A text of exactly OLVANE_SETTING_TEXT_MAX bytes is refused as well, as a buffer of that
        // size also needs room for the terminating zero.
        if (text.size() >= OLVANE_SETTING_TEXT_MAX) {
            g_status = "Installed but not enabled: the pack list is full. Manage selections in Installed.";
            return;
        }
        olvane_settings_set_text("textures", "packs", text.c_str());
        olvane_settings_set("textures", "enabled", 1);
    }
    g_status = pc_settings_save_checked() != 0
                   ? "Installed, but settings could not be saved. Enable the mod again in Installed."
                   : "Installed and enabled for the next game launch. Review texture conflicts in Installed if needed.";
}

// ---- The fighter notice
// -----------------------------------------------------------------------------------------------

void show_fighter_notice() {
    fs::path folder = app::path_of(folder_path(Folder::Data)) / "fighter-state";
    fs::path file = folder / "notice.txt";
    // Not a link, not a FIFO, not larger than its bound (also when it grows while being read).
    std::string bytes;
    // A missing or refused notice leaves the status line as it was.
    if (!app::os::read_whole_here(file, k_notice_max, &bytes))
        return;
    std::string text = notice_text(bytes);
    if (text.empty())
        return;
    g_status = text;
    // Renaming keeps the text on disk while freeing the name notice.txt, so the next launch finds
    // nothing to show unless a new notice is written.
    app::os::rename_path(file, folder / "notice-shown.txt", nullptr); // shown once
}

} // namespace

std::string notice_text(const std::string &bytes) {
    if (bytes.size() > k_notice_max)
        return "";
    std::string text;
    // Drops a CR only when an LF follows it directly; a lone CR inside the text stays.
    // "A\r\nB\r\n\r\n" becomes "A\nB\n\n" here and "A\nB" after the loop below.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

bool mod_start(const std::string &command, const std::string &id) {
    if (command == "check-updates") {
        // A copy, because start_job overwrites g_status on success and on most refusals.
        std::string kept = g_status;
        bool started = start_job(command, id);
        g_status = kept;
        return started;
    }
    return start_job(command, id);
}

// Reads the progress file before asking for the exit code, then handles the end of the job once.
// The order after the end matters: g_running is cleared, the view reread, the status set, and only
// then is a pending pack enabled, which may replace that status or start a follow-up job.
bool mod_poll() {
    if (!g_running)
        return false;
    IniSections progress = projection(g_job.status);
    std::string message = ini_value(progress, "progress", "message");
    if (!g_background && !message.empty())
        show_progress(message, progress);

    // A negative code means the job has not ended yet, so everything stays as it is until the next
    // frame.
    int code = app::os::poll_job(g_job);
    if (code < 0)
        return false;
    g_running = false;

    // The exit code of a silent check is ignored: a failed one neither sets mod_failed nor touches
    // the status line.
    if (g_background) {
        g_background = false;
        g_job_failed = false;
        read_view();
        return true;
    }
    g_job_fraction = -1;
    // When a failed job left a message, show_progress has already put it in the status line, so
    // the general failure text below is used only without one.
    g_job_failed = code != 0;
    read_view();
    if (code == 0)
        g_status = view_state().message.empty() ? "Mod inventory refreshed." : view_state().message;
    else if (message.empty())
        g_status = "Mod helper failed. Local packs are unchanged; see the launcher log.";
    // Must be a copy: enable_installed takes the id by reference, and clearing the global would
    // empty it. Clearing first also lets a follow-up job set its own value.
    std::string enable = g_enable_after_install;
    g_enable_after_install.clear();
    if (code == 0 && !enable.empty())
        enable_installed(enable);
    return true;
}

bool mod_busy() { return g_running && !g_background; }

void mod_cancel() {
    if (!mod_busy())
        return;
    std::string ignored;
    // At each press, with its line end: the mod manager's cancel is not the engine's once-written one.
    app::os::replace_file(g_job.cancel, "cancel\r\n", ".tmp", &ignored); // a failed write is not reported
    g_status = "Cancelling; the previous installation will be kept.";
}

const ModView &mod_view() {
    if (!g_view_read) {
        g_view_read = true;
        read_view();
        show_fighter_notice();
    }
    return view_state();
}

// Goes through mod_view, so calling this first also reads view.ini and may show the fighter
// notice.
int mod_updates_available() {
    int count = 0;
    for (const ModRow &row : mod_view().catalogue_mods)
        if (row.update && row.compatible)
            ++count;
    return count;
}

const std::string &mod_status() { return g_status; }
float mod_fraction() { return g_running ? g_job_fraction : -1.0f; }
// An earlier failure is hidden while a new job runs, the silent check included.
bool mod_failed() { return !g_running && g_job_failed; }

// Counts for a silent check as well. Fractions are cut off, so 1.9 seconds gives 1, and the steady
// clock keeps changes of the system time out of the result.
int mod_elapsed() {
    if (!g_running)
        return 0;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - g_job_started).count());
}

const std::string &mod_command() { return g_job_command; }
bool mod_prerelease() { return g_testing_versions; }

void mod_set_prerelease(bool on) {
    if (!g_running)
        g_testing_versions = on;
}

// An empty or invalid name clears the choice instead of keeping the old one. A call during any
// job, even a silent check, is dropped without notice, so the caller has to repeat it later.
void mod_set_language(const std::string &pack) {
    if (g_running)
        return;
    g_fighter_language = !pack.empty() && pack_name(pack)
                             ? absolute_path_text(path_utf8(app::path_of(folder_path(Folder::Mods)) / pack))
                             : std::string();
}

} // namespace pcui
