// Uninstall's work: which data folders may go, the worker thread that removes the game step by step, and the
// hand-over of the app's own files to the removal script once the player closes the window.
//
//   Choices        backup_folder, backup_outside, removable_data
//   Worker         removal_step, removal_stop, removal_work, start_removal
//   Own files      removes_itself, removal_cleanup
#include "uninstall.h"
#include "log_line.h"

#include "app.h"
#include "app_os.h"
#include "paths.h"
#include "setup_runs.h"
#include "self_install.h"
#include "steam.h"

#include <SDL3/SDL_filesystem.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <system_error>
#include <thread>

namespace app {

Removal g_removal;

namespace {

namespace fs = std::filesystem;

std::string local_time(const char *format) {
    std::time_t now = std::time(nullptr);
    char text[64] = "";
    // Called on the main thread only (the worker gets its stamps handed in).
    if (const std::tm *local = std::localtime(&now))
        std::strftime(text, sizeof text, format, local);
    return text;
}

fs::path canonical_or_empty(const fs::path &path) {
    if (path.empty())
        return {};
    std::error_code ec;
    fs::path out = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : out;
}

bool is_root(const fs::path &path) { return !path.empty() && !path.has_relative_path(); }

// `outer` is `inner` itself or one of its parents, walking up from `inner` and stopping before a root. Letter case is
// ignored, as Windows ignores it: "z:\\users\\bob" holds "Z:\\Users\\Bob\\AppData".
bool holds(const fs::path &outer, const fs::path &inner) {
    for (fs::path p = inner; !p.empty() && !is_root(p); p = p.parent_path()) {
        if (same_path_text(p, outer))
            return true;
        if (p.parent_path() == p)
            break;
    }
    return false;
}

bool regular_file(const fs::path &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool folder(const fs::path &path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void removal_step(const std::string &text) {
    {
        std::lock_guard<std::mutex> hold(g_removal.lock);
        g_removal.step = text;
    }
    app::log_line("APP", "uninstall: %s", text.c_str());
}

void removal_stop(const std::string &text) {
    {
        std::lock_guard<std::mutex> hold(g_removal.lock);
        g_removal.error = text;
    }
    app::log_line("APP", "uninstall stopped: %s", text.c_str());
    g_removal.state.store(k_removal_stopped);
}

// The worker's body: each stop ends it.
void removal_work(fs::path root, fs::path data, bool with_data, fs::path backup, fs::path log) {
    removal_step("Removing it from Steam");
    std::string message;
    if (!steam_remove_now(&message)) {
        removal_stop("The Steam shortcut could not be removed" + (message.empty() ? "" : ": " + message) +
                     ". Nothing else was changed.");
        return;
    }
    removal_step(with_data ? "Backing up your saves and uninstalling the game" : "Uninstalling the game");
    std::vector<std::string> args{"--uninstall", "--install-dir", root.u8string(), "--log", log.u8string()};
    if (with_data) {
        args.push_back("--backup-dir");
        args.push_back(backup.u8string());
    }
    os::Process engine;
    std::string error;
    if (!spawn_engine(args, &engine, &error)) {
        removal_stop(error);
        return;
    }
    int code = os::wait(engine);
    // The engine writes backup.json only once the copy is complete and verified.
    bool saves = false, settings = false;
    if (with_data && regular_file(backup / "backup.json")) {
        saves = folder(backup / "save") || folder(backup / "fighter-state");
        settings = regular_file(backup / "settings.ini");
    }
    g_removal.saves_copied = saves;
    g_removal.settings_copied = settings;
    if (code != 0) {
        removal_stop("Setup's uninstall stopped (exit " + os::exit_text(engine) + "); its log is in " +
                     log.parent_path().u8string() + ".");
        return;
    }
    std::string ignored;
    for (const char *name : {"play.lock", "setup.lock", "setup-owner.json", "app-location.txt"})
        os::remove_path(root / name, &ignored);
    std::error_code ec;
    if (fs::is_empty(root, ec) && !ec)
        os::remove_path(root, &ignored);
    if (with_data) {
        removal_step("Deleting the data folder");
        std::string why;
        bool gone = false;
        // A data folder that is a link loses the link only: what it leads to is not this install's to delete.
        if (os::is_folder_link(data)) {
            gone = os::remove_folder_link(data);
            why = "the link stays";
        } else {
            gone = os::remove_tree(data, &why);
        }
        if (!gone) {
            std::lock_guard<std::mutex> hold(g_removal.lock);
            g_removal.notes = "Some of the data folder could not be deleted (" + why + "): " + data.u8string();
        }
    }
    forget_install();
    fs::path base = os::user_base();
    if (!base.empty()) {
        fs::path mine = base / "VantorOlvane";
        for (const char *name : {"location.json", "steam.json", "steam-answer.json"})
            os::remove_path(mine / name, &ignored);
        os::remove_tree(mine / "cache", &ignored);
    }
    removal_step("Done");
    g_removal.state.store(k_removal_done);
}

} // namespace

// ---- Choices --------------------------------------------------------------------------------------------------------

fs::path backup_folder() {
    fs::path base;
    if (const char *documents = SDL_GetUserFolder(SDL_FOLDER_DOCUMENTS))
        base = fs::u8path(documents);
    if (base.empty())
        base = os::user_base();
    return base / fs::u8path("Vantor Olvane saves " + local_time("%Y-%m-%d %H.%M.%S"));
}

fs::path backup_outside(const fs::path &backup, const fs::path &data, const fs::path &root, bool with_data) {
    // What goes: the game's folder, and the data folder when it goes too (a link to one loses only the link).
    std::vector<fs::path> going{root};
    if (with_data && !os::is_folder_link(data))
        going.push_back(data);
    auto safe = [&](const fs::path &place) {
        if (place.empty() || !place.has_parent_path())
            return false;
        for (const fs::path &folder : going)
            if (!folder.empty() && inside(folder, place))
                return false;
        return true;
    };
    if (safe(backup))
        return backup;
    const fs::path name = backup.filename();
    for (const fs::path &place : {data.parent_path() / name, os::user_base() / name})
        if (safe(place))
            return place;
    return os::user_base() / name;
}

bool removable_data(const fs::path &data, const fs::path &root, std::string *why) {
    const fs::path d = canonical_or_empty(data);
    const fs::path r = canonical_or_empty(root);
    const fs::path home = canonical_or_empty(os::user_base());
    // Any folder that holds the per-user folder is refused, not only it and its parent: the player's whole profile
    // must never go with a data folder.
    if (d.empty() || is_root(d) || holds(d, r) || (!home.empty() && holds(d, home))) {
        if (why)
            *why = "The data folder is not one setup made on its own, so it is left as it is.";
        return false;
    }
    if (!regular_file(d / "extraction-state.json")) {
        if (why)
            *why = "The data folder has no extraction-state.json, so it was not made by setup and is left as it is.";
        return false;
    }
    if (why)
        why->clear();
    return true;
}

// ---- Worker ---------------------------------------------------------------------------------------------------------

void start_removal() {
    g_form_error.clear();
    const Install &in = install();
    std::string why;
    if (g_removal.data && !removable_data(in.data, in.root, &why)) {
        g_form_error = why;
        return;
    }
    // The backup never lies inside a folder that is about to be deleted; the end page names where it really is.
    g_removal.backup = backup_outside(g_removal.backup, in.data, in.root, g_removal.data);
    // The engine's uninstall takes the play lock itself.
    unlock_install();
    // Windows keeps a folder while a process works in it, and the engine inherits this one.
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (!ec)
        os::change_dir(temp);
    fs::path logs = log_dir();
    if (!logs.empty())
        os::make_folders(logs, &why);
    fs::path log = logs / ("uninstall-" + local_time("%Y%m%d-%H%M%S") + ".log");
    g_removal.state.store(k_removal_working);
    try {
        std::thread(removal_work, in.root, in.data, g_removal.data, g_removal.backup, log).detach();
    } catch (const std::exception &e) {
        lock_install();
        removal_stop(std::string("The uninstall could not start (") + e.what() + "). Nothing was changed.");
    }
}

// ---- Own files ------------------------------------------------------------------------------------------------------

bool removes_itself() {
    const fs::path me = program();
    const fs::path home = me.parent_path();
    return !me.empty() && !is_root(home) && regular_file(home / "payload.sha256") && folder(home / "payload");
}

void removal_cleanup() {
    // A copy that is no installed app stays where it is.
    if (!removes_itself())
        return;
    const fs::path me = program();
    const fs::path home = me.parent_path();
    fs::path link;
    if (regular_file(home / k_portable_marker)) {
        fs::path candidate = os::desktop_folder() / os::shortcut_file_name();
        fs::path target = os::shortcut_target(candidate);
        std::error_code ec;
        if (!target.empty() && fs::equivalent(target, me, ec) && !ec)
            link = candidate;
    }
    fs::path base = os::user_base();
    std::string error;
    if (!os::remove_after_exit(me, link, base.empty() ? base : base / "VantorOlvane", &error)) {
        app::log_line("APP", "uninstall: the app could not remove itself: %s", error.c_str());
    }
}

} // namespace app
