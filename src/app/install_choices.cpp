// The install page's state and work: the player's choices and their checks, the worker thread that puts the app in
// the chosen folder, and the hand-over of the system dialogs' answers and of the worker's answer to the page, which
// screen_install.cpp draws. The installed copy then starts in this one's place and sets the game up at once. In retry
// mode (updating the home copy failed at start) only the folder counts and the update is tried again.
//
//   State      the page's fields, the worker's answer, the dialogs' answer
//   Checks     choices_problem, folder_problem, foreign_entry, inside
//   Worker     the copy, the location record, the marker, the desktop shortcut
//   Dialogs    what SDL's dialogs answer, handed to the page at the top of a frame
#include "install_choices.h"
#include "log_line.h"
#include "self_install.h"

#include "app.h"
#include "home_moves.h"
#include "record_file.h"

#include "app_os.h"
#include "ascii_case.h"
#include "paths.h"
#include "utf8.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace app::install_page {

bool g_page = false;
bool g_retry_update = false;
char g_folder[1024] = {};
char g_dump[2048] = {};
int g_experience = 1;
bool g_hd = false;
std::string g_error;
std::atomic<bool> g_working{false};

} // namespace app::install_page

namespace app {

using namespace install_page;

namespace {

namespace fs = std::filesystem;

// ---- State --------------------------------------------------------------------------------------------------------

enum class Pick { None, Folder, Dump };

std::atomic<bool> g_finished{false};
std::mutex g_result_lock;
std::string g_result;
std::mutex g_pick_lock;
std::string g_picked;
Pick g_has_pick = Pick::None;

// With the copies an interrupted placement, update or write leaves behind.
const char *const k_own_names[] = {"VantorOlvane.exe", "VantorOlvane.exe.new", "VantorOlvane.exe.old",
                                   "payload",          "payload.new",          "payload.old",
                                   "payload.sha256",   "payload.sha256.new",   ".update",
                                   k_home_lock,        k_home_moves,           ".vantor-portable.tmp",
                                   "play.lock",        "setup.lock",           "desktop.ini"};

template <size_t N> void set_text(char (&field)[N], const std::string &text) {
    const size_t n = utf8_fit(text, N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

size_t utf16_units(const std::string &text) {
    size_t units = 0;
    for (unsigned char ch : text) {
        if ((ch & 0xC0) == 0x80)
            continue;
        units += ch >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool begins_with_env(const std::string &text, const char *const *names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::string value = os::env_text(names[i]);
        if (!value.empty() && starts_ignoring_case(text, value))
            return true;
    }
    return false;
}

// A folder the dialog may hand back as it is: it does not exist, it is empty, or it holds only the app's own.
bool usable_as_chosen(const fs::path &folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec))
        return true;
    if (fs::is_directory(folder, ec)) {
        if (fs::directory_iterator(folder, ec) == fs::directory_iterator() && !ec)
            return true;
    } else if (fs::is_regular_file(folder, ec) && fs::file_size(folder, ec) == 0 && !ec) {
        return true;
    }
    return foreign_entry(folder).empty();
}

// ---- Worker -------------------------------------------------------------------------------------------------------

// Playing does not need the shortcut, so a shortcut that cannot be made is only logged. The shortcut made, or empty.
fs::path make_desktop_shortcut(const fs::path &folder) {
    fs::path desktop = os::desktop_folder();
    std::error_code ec;
    std::string error = "no desktop folder";
    if (!desktop.empty() && fs::is_directory(desktop, ec)) {
        fs::path link = desktop / os::shortcut_file_name();
        if (os::make_shortcut(link, folder / k_program, &error)) {
            app::log_line("APP", "desktop shortcut: %s", text_of(link).c_str());
            return link;
        }
    }
    app::log_line("APP", "desktop shortcut not made (%s)", error.c_str());
    return {};
}

// A fresh install records its folder and marks it as a one-folder install before anything else, so that a start
// after an interruption at any later step finds the folder as the home and as what it is: the page again while the
// app is not complete there, else the installed copy with its game and data inside the folder.
std::string place_with_lock(const fs::path &folder) {
    std::string why;
    os::make_folders(folder, &why);
    HomeLock lock;
    if (lock_home(folder, k_home_wait_ms, &lock) == Locked::Busy)
        return "Another copy of the app is installing it in " + text_of(folder) + ". Try again when it is done.";
    finish_moves(folder, k_program, default_move_ops());
    return place_into(folder, true);
}

void install_worker(fs::path folder, bool fresh) {
    std::string reason, why;
    fs::path link;
    if (fresh) {
        if (!record_home(folder))
            reason = "The app's location could not be recorded in " + text_of(location_file()) + ".";
        else if (!os::make_folders(folder, &why) ||
                 !os::replace_file(folder / k_portable_marker, k_portable_text, ".tmp", &why))
            reason = "Files cannot be created in " + text_of(folder) + ".";
        else
            link = make_desktop_shortcut(folder);
    }
    if (reason.empty()) {
        reason = place_with_lock(folder);
        if (!reason.empty() && !link.empty())
            os::remove_path(link, &why); // it would start nothing
    }
    if (reason.empty() && !fresh && !record_home(folder))
        reason = "The app's location could not be recorded in " + text_of(location_file()) + ".";
    std::lock_guard<std::mutex> hold(g_result_lock);
    g_result = reason;
    g_finished = true;
}

// ---- Dialogs ------------------------------------------------------------------------------------------------------

void take_pick(Pick pick, const char *const *files) {
    std::lock_guard<std::mutex> hold(g_pick_lock);
    if (!files || !files[0])
        return;
    g_picked = files[0];
    g_has_pick = pick;
}

} // namespace

// ---- Dialogs: the callbacks (SDL's dialog thread) ----------------------------------------------------------------

void picked_folder(void *userdata, const char *const *files, int filter) {
    (void)userdata;
    (void)filter;
    take_pick(Pick::Folder, files);
}

void picked_dump(void *userdata, const char *const *files, int filter) {
    (void)userdata;
    (void)filter;
    take_pick(Pick::Dump, files);
}

// ---- Checks -------------------------------------------------------------------------------------------------------

bool inside(const fs::path &outer, const fs::path &inner) {
    std::error_code ec;
    fs::path out = fs::weakly_canonical(outer, ec);
    if (ec)
        return false;
    fs::path at = fs::weakly_canonical(inner, ec);
    if (ec)
        return false;
    while (!at.empty()) {
        if (same_path_text(at, out))
            return true;
        if (at == at.parent_path())
            return false;
        at = at.parent_path();
    }
    return false;
}

std::string foreign_entry(const fs::path &folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec) || has_file(folder, k_portable_marker))
        return "";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = text_of(it->path().filename());
        bool own = false;
        for (const char *mine : k_own_names)
            own = own || same_ignoring_case(name, mine);
        own = own || name.rfind(".write-probe-", 0) == 0;
        if (!own)
            return name;
    }
    return "";
}

std::string folder_problem(const fs::path &folder) {
    std::string text = text_of(folder);
    if (folder.empty() || !folder.is_absolute())
        return "Choose a full folder path.";
    if (text.size() > 150)
        return "Choose a shorter folder path.";
    static const char *const k_program_files[] = {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"};
    if (begins_with_env(text, k_program_files, 3))
        return "Program Files needs administrator rights to change. Choose a folder of your own.";
    static const char *const k_one_drive[] = {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"};
    if (begins_with_env(text, k_one_drive, 3))
        return "Choose a folder outside OneDrive: syncing gets in the way of updates.";
    if (os::network_volume(folder))
        return "Choose a folder on this computer, not on a network drive.";
    if (os::fat_volume(folder))
        return "Choose a folder on an NTFS drive (this one is FAT or exFAT).";
    return "";
}

std::string choices_problem(const fs::path &folder, const fs::path &dump) {
    std::string problem = folder_problem(folder);
    if (!problem.empty() || g_retry_update)
        return problem;
    std::string text = text_of(folder);
    size_t units = utf16_units(text);
    if (units > k_install_folder_max)
        return "Choose a shorter folder path: this one has " + std::to_string(units) +
               " characters, and the game can be built in at most " + std::to_string(k_install_folder_max) + ".";
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
        return text + " is a file, not a folder.";
    std::string foreign = foreign_entry(folder);
    if (!foreign.empty())
        return "That folder is not empty (it holds \"" + foreign +
               "\"). Choose an empty folder, or add a new folder name at the end of the path: it is created.";
    if (dump.empty())
        return "Choose your copy of the game: a disc image (.iso) or an extracted folder.";
    if (!dump.is_absolute())
        return "Choose your game copy with a full path.";
    if (!fs::exists(dump, ec))
        return "Your game copy was not found: " + text_of(dump);
    if (fs::is_directory(dump, ec) && !has_file(dump, "default.xbe"))
        return "That folder is not an extracted Xbox game: it has no default.xbe. Choose the folder that holds "
               "default.xbe, or the disc image.";
    if (inside(folder, dump))
        return "Your game copy is inside the install folder. Choose a folder elsewhere to install in.";
    if (inside(dump, folder))
        return "The install folder is inside your game copy. Choose a folder elsewhere to install in.";
    return "";
}

// ---- State for placement --------------------------------------------------------------------------------------------

void install_page_show(const std::string &folder, const std::string &dump, const std::string &error, bool retry) {
    set_text(g_folder, folder);
    set_text(g_dump, dump);
    g_error = error;
    g_retry_update = retry;
    g_page = true;
}

bool install_page_up() { return g_page; }
bool install_page_retry() { return g_retry_update; }
std::string install_page_error() { return g_error; }
std::string install_page_folder() { return g_folder; }

bool install_busy() { return g_working; }

void start_install() {
    fs::path folder = path_of(g_folder), dump = path_of(g_dump);
    g_error = choices_problem(folder, dump);
    if (!g_error.empty())
        return;
    bool fresh = !g_retry_update;
    g_working = true;
    g_finished = false;
    std::thread(install_worker, folder, fresh).detach();
}

} // namespace app

namespace app::install_page {

void take_dialog_answer() {
    // A dialog opened before INSTALL may answer while the copy runs: its answer waits, so the relaunch names the
    // folder and game copy that were installed.
    if (g_working)
        return;
    std::lock_guard<std::mutex> hold(g_pick_lock);
    if (g_has_pick == Pick::Folder) {
        fs::path chosen = path_of(g_picked);
        set_text(g_folder, usable_as_chosen(chosen) ? g_picked : text_of(chosen / "VantorOlvane"));
        g_error.clear();
    } else if (g_has_pick == Pick::Dump) {
        set_text(g_dump, g_picked);
        g_error.clear();
    }
    g_has_pick = Pick::None;
}

bool take_worker_answer() {
    if (!g_finished.exchange(false))
        return false;
    g_working = false;
    std::lock_guard<std::mutex> hold(g_result_lock);
    if (!g_result.empty()) {
        g_error = g_result;
        app::log_line("APP", "installing the app: %s", g_error.c_str());
        return false;
    }
    app::log_line("APP", "installed the app in %s", g_folder);
    std::vector<std::string> &next = relaunch();
    next.clear();
    next.push_back(text_of(path_of(g_folder) / k_program));
    for (const std::string &arg : arguments())
        next.push_back(arg);
    if (!g_retry_update) {
        next.push_back("--first-setup");
        next.push_back(g_experience == 1 ? "1" : "0");
        next.push_back(g_experience == 1 && g_hd ? "1" : "0");
        next.push_back(g_dump);
    }
    return true;
}

} // namespace app::install_page
