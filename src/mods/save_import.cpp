// The save importer runner: a check run that previews what an import of Xbox or PS2 save exports would do, then the
// apply run of that preview's token; each run has a job folder of its own for its result.ini, which is read once
// the importer has ended and then removed. The source is typed or picked with the system's pickers.
//
//   State      the view, the running importer, the picked path
//   Result     the bounded read of result.ini (its text rules are in save_import_result.cpp)
//   Runs       start, poll, clear
//   Pickers    the folder browser and the open-file dialog
#include "mod_jobs.h"
#include "log_line.h"
#include "payload_program.h"

#include "app.h"
#include "app_os.h"
#include "child_job.h"
#include "utf8.h"
#include "pc_folders.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#ifndef VANTOR_SAVE_SOURCE_DIR
#define VANTOR_SAVE_SOURCE_DIR ""
#endif

namespace pcui {
namespace {

namespace fs = std::filesystem;

// ---- State ----------------------------------------------------------------------------------------------------------

SaveImportView g_view;
bool g_running = false;
// The importer's process, and its job folder as the scratch folder of the run.
app::os::ChildJob g_import;
fs::path &g_job = g_import.scratch;

std::mutex g_picker_mutex;
std::string g_picked;
bool g_picked_ready = false;

constexpr size_t k_result_max = 65536;

bool fail(const char *message) {
    g_view = SaveImportView();
    g_view.status = message;
    g_view.failed = true;
    return false;
}

// ---- Result
// -----------------------------------------------------------------------------------------------------------

IniSections read_result(const fs::path &file) {
    // Not a link, not a FIFO, not past the bound (also when it grows while being read).
    std::string bytes;
    if (!app::os::read_whole_here(file, k_result_max, &bytes))
        return {};
    return save_import_result_text(bytes);
}

// ---- Pickers
// ----------------------------------------------------------------------------------------------------------

void pick(const std::string &path) {
    std::lock_guard<std::mutex> hold(g_picker_mutex);
    g_picked = path;
    g_picked_ready = !path.empty();
}

} // namespace

// ---- Runs
// -------------------------------------------------------------------------------------------------------------

bool save_import_start(const std::string &source, bool options, bool replace, bool apply) {
    if (g_running || source.empty())
        return false;
    if (apply && (g_view.token.empty() || g_view.count == 0))
        return false;

    const PayloadProgram program =
        payload_program("scripts/save-import.py", VANTOR_SAVE_SOURCE_DIR, "VANTOR_SAVE_PYTHON");
    if (program.script.empty())
        return fail("The save importer is missing. Repair this installation and try again.");
    if (program.runtime_missing)
        return fail("The save importer is unavailable. Repair this installation and try again.");
    const fs::path &importer = program.script;
    const std::string &interpreter = program.interpreter;

    if (app::os::temp_folder().empty())
        return fail("Could not find a temporary folder for save import.");
    // One folder per run, made new under a name no other program can guess: two launcher windows never read each
    // other's results, and nobody can plant one.
    std::string why;
    if (!app::os::new_scratch(g_import, app::os::k_save_import_head, "", &why))
        return fail("Could not create a temporary folder for save import.");

    // The source stands where the importer takes its one positional argument: made absolute, it cannot read as an
    // option.
    std::vector<std::string> args = {interpreter,         "-B",
                                     path_utf8(importer), absolute_path_text(source),
                                     "--save-dir",        folder_path(Folder::Saves),
                                     "--report",          path_utf8(g_job / "result.ini")};
    if (options)
        args.push_back("--include-options");
    if (replace)
        args.push_back("--force");
    if (apply) {
        args.push_back("--expect");
        args.push_back(g_view.token);
    } else {
        args.push_back("--dry-run");
    }
    for (std::string &arg : args)
        if (!app::valid_utf8(arg))
            arg.clear(); // not UTF-8: it cannot reach the importer intact

    std::string error;
    if (args[0].empty() || !app::os::start_job(g_import, args, &error)) {
        app::os::remove_scratch(g_import);
        return fail("Could not start the save importer. Repair the app, or check Python in a source build.");
    }
    g_running = true;
    g_view = SaveImportView();
    g_view.status = apply ? "Importing saves..." : "Checking saves...";
    return true;
}

void save_import_poll() {
    if (!g_running)
        return;
    int code = app::os::poll_job(g_import);
    if (code < 0)
        return;
    g_running = false;
    g_view = save_import_result(read_result(g_job / "result.ini"), code == 0);
    app::log_line("SAVE-IMPORT", "%s", g_view.status.c_str());
    app::os::remove_scratch(g_import);
}

bool save_import_busy() { return g_running; }

const SaveImportView &save_import_view() { return g_view; }

void save_import_clear() {
    if (!g_running)
        g_view = SaveImportView();
}

void save_import_choose(bool folder) {
    std::string chosen = folder ? app::os::choose_folder("Choose a Vantor save folder")
                                : app::os::choose_file("Choose an Xbox or PS2 save export",
                                                       {{"Save exports", "*.zip;*.max;*.cbs;*.sps;*.xps;*.psu;*.psv"},
                                                        {"All files", "*.*"}});
    if (!chosen.empty()) // cancelling picks nothing
        pick(chosen);
}

bool save_import_take(std::string &path) {
    std::lock_guard<std::mutex> hold(g_picker_mutex);
    if (!g_picked_ready)
        return false;
    path = g_picked;
    g_picked_ready = false;
    return true;
}

} // namespace pcui
