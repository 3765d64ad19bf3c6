// The install receipt, a moved one-folder install, the records beside the install and play.lock.
//
// Sections: helpers | moved one-folder installs | loading the receipt | records beside the install |
//           the play lock

#include "install_receipt.h"
#include "log_line.h"

#include "app.h"
#include "installed_ini.h"
#include "record_file.h"
#include "start_up.h"

#include "app_os.h"
#include "ascii_case.h"
#include "paths.h"
#include "pc_settings_catalog.h"

#include <cstdio>
#include <system_error>

namespace app {
namespace {

// The handle of play.lock for the whole process, or -1 while this process holds no lock.
intptr_t g_lock = -1;

// ---- helpers ----------------------------------------------------------------------------------

std::filesystem::path program_folder() {
    std::filesystem::path me = os::program();
    return me.empty() ? me : me.parent_path();
}

// A one-folder install is recognised by a marker file beside the program, not by anything in the
// receipt.
bool portable_here() { return has_file(program_folder(), k_portable_marker); }

bool separator(char ch) { return ch == '\\' || ch == '/'; }

} // namespace

// The search is plain text, so the character after a match decides whether it ends a folder name.
// With from as C:\Old, the text C:\Old\data matches but C:\Older\data does not, because an "e"
// follows. An empty from would match at each position, so it is turned away first.
int replace_folder(std::string &text, const std::string &from, const std::string &to) {
    if (from.empty())
        return 0;
    int count = 0;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        size_t after = at + from.size();
        if (after == text.size() || text[after] == '"' || separator(text[after])) {
            text.replace(at, from.size(), to);
            // Goes on behind the inserted text, not inside it. Moving D:\A to D:\A\B would
            // otherwise find D:\A again in its own result and never end.
            at += to.size();
            ++count;
        } else {
            at = after;
        }
    }
    return count;
}

// ---- moved one-folder installs ----------------------------------------------------------------

bool moved_receipt(const std::string &text, const std::filesystem::path &here, std::string *moved,
                   std::filesystem::path *old_root) {
    auto receipt = json_values(text);
    std::string old_data = receipt["data"];
    std::string old_source = receipt["source"];
    std::filesystem::path new_data = here / "data";
    // This also ends the work after a successful move: once the receipt names the data folder
    // under here, later starts stop at this test.
    if (old_data.empty() || same_path_text(path_of(old_data), new_data))
        return false;

    // The install root is what comes before "\versions\" in the source folder.
    size_t cut = std::string::npos;
    // The pattern is ten characters long: a separator, the eight letters of "versions" in either
    // case, and a separator. In D:\Old\game\versions\5 it is found at 11, so the root becomes
    // D:\Old\game. The first match wins, and the loop bound keeps at + 9 inside the text.
    for (size_t at = 0; at + 10 <= old_source.size(); ++at) {
        if (!separator(old_source[at]) || !separator(old_source[at + 9]))
            continue;
        if (same_ignoring_case(std::string_view(old_source).substr(at + 1, 8), "versions")) {
            cut = at;
            break;
        }
    }
    if (cut == std::string::npos)
        return false;
    *old_root = path_of(old_source.substr(0, cut));
    *moved = text;
    // The receipt is edited as raw JSON, where a backslash is written twice, so both the old and
    // the new folder must be escaped to match and to stay valid. Moving D:\Old to E:\New turns
    // D:\\Old\\game\\versions\\5 into E:\\New\\game\\versions\\5. Keys that name neither folder
    // stay as they were.
    replace_folder(*moved, json_escaped(*old_root), json_escaped(here / "game"));
    replace_folder(*moved, json_escaped(path_of(old_data)), json_escaped(new_data));
    return true;
}

namespace {

// The receipt of a one-folder install that was moved or copied still names the old folder.
void follow_moved_folder(const std::filesystem::path &root, std::string &text) {
    // Only an install whose root is the game folder beside this program is followed. A marked
    // program that works on an install elsewhere leaves that receipt alone.
    std::filesystem::path here = program_folder();
    if (!portable_here() || !same_path_text(root, here / "game"))
        return;
    std::error_code ec;
    if (!std::filesystem::is_directory(here / "data", ec))
        return;
    std::string copy;
    std::filesystem::path old_root;
    if (!moved_receipt(text, here, &copy, &old_root))
        return;

    auto moved = json_values(copy);
    std::filesystem::path executable = path_of(moved["executable"]);
    // Checked before the first write, so a folder that was moved without its program keeps its old
    // records unchanged.
    if (!os::is_program(executable)) {
        app::log_line("APP", "the folder moved, but %s is not there; the receipt is left as it is",
                      moved["executable"].c_str());
        return;
    }
    // The receipt is rewritten last: while it names the old folder, the next start does all of this again, so a start
    // that ends half-way leaves nothing behind that names the old folder.
    std::string error;
    // The old play wrapper reads the same three paths; it gets a whole new file, never a half-written one.
    std::filesystem::path ini = root / "installed.ini";
    // An existing installed.ini is brought up to date, but a missing one is not created. The
    // comparison spares a second write when an earlier start got this far and then stopped.
    if (std::filesystem::exists(ini, ec)) {
        std::string new_ini = installed_ini_text(path_of(moved["source"]), path_of(moved["data"]), executable);
        std::string old_ini;
        read_record(ini, &old_ini, k_installed_ini_max);
        if (old_ini != new_ini && !os::replace_file(ini, new_ini, ".moving", &error))
            return;
    }
    // The build's cache names the old folder; Repair configures the build again.
    if (!os::remove_path(executable.parent_path() / "CMakeCache.txt", &error))
        return;
    if (!os::replace_file(root / "installed.json", copy, ".moving", &error))
        return;
    // The caller's text changes only after the new receipt is on disk. After any earlier return,
    // load_install goes on with the old paths and judges them by its own checks.
    text = copy;

    app::log_line("APP", "the folder was moved from %s: its receipt now names %s",
                  text_of(old_root.parent_path()).c_str(), text_of(here).c_str());
}

// Takes the paths from the receipt as it now stands. A failure is only logged and does not stop
// the install from loading.
void follow_moved_game_link(const std::filesystem::path &source, const std::filesystem::path &data) {
    std::filesystem::path target = data / "extracted";
    switch (os::relink_game(source / "game", target)) {
    case os::Relink::Done:
        app::log_line("APP", "the game's link to the dump now points at %s", text_of(target).c_str());
        break;
    case os::Relink::Failed:
        app::log_line("APP", "the game's link to the dump could not be pointed at %s; Repair makes it again",
                      text_of(target).c_str());
        break;
    case os::Relink::Unneeded: break;
    }
}

// ---- records beside the install ---------------------------------------------------------------

std::filesystem::path install_record() {
    // The record sits beside the default install folder, not the chosen one, so it can be found
    // before the chosen folder is known.
    std::filesystem::path root, data;
    default_locations(&root, &data);
    return root.parent_path() / "install.json";
}

// app-location.txt tells the old play wrapper which program to start instead of the game.
void note_location() {
    std::filesystem::path place = bundle_path();
    if (!place.empty())
        place = program();
    std::error_code ec;
    const std::filesystem::path &root = install().root;
    if (place.empty() || !std::filesystem::is_directory(root, ec))
        return;
    std::filesystem::path note = root / "app-location.txt";
    std::string line = text_of(place);
    // An unchanged note is not written again at each load. The result of the write below is
    // ignored, so a folder that refuses it does not fail the load.
    if (read_first_line(note) == line)
        return;
    std::string error;
    os::replace_file(note, line + "\r\n", ".pending", &error);
}

// Compares the folders on disk rather than their spelling, so two different paths to one folder
// count as the same. A folder that is missing or cannot be examined gives false.
bool same_existing_folder(const std::filesystem::path &a, const std::filesystem::path &b) {
    std::error_code ec;
    return std::filesystem::is_directory(a, ec) && std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

// ---- loading the receipt ----------------------------------------------------------------------

bool load_install(std::string *why) {
    Install &in = install();
    // Cleared before anything can fail. When no receipt can be read, the function returns with an
    // empty problem, which sets "nothing installed" apart from an install that is there but
    // broken.
    in.installed = false;
    in.problem.clear();

    std::string text;
    bool cut = false;
    if (!read_record(in.root / "installed.json", &text, k_record_max, &cut))
        return false;
    // A receipt too long to read whole is never rewritten: the copy would lose its tail.
    if (!cut)
        follow_moved_folder(in.root, text);
    // Parsed only now, because follow_moved_folder may have replaced the text.
    auto receipt = json_values(text);
    // Runs at each load of a one-folder install, not just after a move, so a link that could not
    // be changed last time is tried again.
    if (portable_here())
        follow_moved_game_link(path_of(receipt["source"]), path_of(receipt["data"]));

    // Filled in before the checks, so the paths and version are known even when the install is
    // reported as broken.
    in.data = path_of(receipt["data"]);
    in.source = path_of(receipt["source"]);
    in.executable = path_of(receipt["executable"]);
    in.version = receipt["version"];
    in.source_commit = receipt["source_commit"];

    std::error_code ec;
    // symlink_status looks at the entry itself, so even a link that leads nowhere counts as an
    // interrupted update.
    bool interrupted = std::filesystem::exists(std::filesystem::symlink_status(in.root / ".setup-transaction", ec));
    std::string entered;
    // The first test that fails picks the message. change_dir comes last because it has an effect:
    // on success the game's source folder becomes the working folder of the whole process.
    if (interrupted)
        *why = "An update was interrupted. Select Repair to recover the installation.";
    else if (in.source.empty() || in.data.empty() || in.executable.empty() || !os::is_program(in.executable))
        *why = "The installation is incomplete. Select Repair to fix it.";
    else if (!os::change_dir(in.source, &entered))
        // Repair cannot shorten a path: say what can.
        *why = entered == os::k_path_too_long ? "The game's folder cannot be used. " + entered
                                              : "The installed game folder is missing. Select Repair to fix it.";
    // The caller's string must come in empty, since any text already in it would be taken as a
    // problem here.
    in.problem = *why;
    if (!in.problem.empty())
        return false;

    // Set only for an install that passed the checks; a failed load returns before it touches the
    // environment or opens the settings.
    os::set_env("VANTOR_DATA", text_of(in.data));
    os::set_env("VANTOR_INSTALL_DIR", text_of(in.root));
    os::set_env("VANTOR_GAME_LOG_DIR", text_of(in.source / "logs"));

    std::string settings;
    // OLVANE_SETTINGS overrides the settings file: "none" in any letter case passes an empty name,
    // and other text is used as the path. Unset or empty, it falls back to settings.ini in the
    // data folder.
    const char *named = env_value("OLVANE_SETTINGS");
    if (named && same_ignoring_case(named, "none"))
        settings.clear();
    else if (named && *named)
        settings = named;
    else
        settings = text_of(in.data / "settings.ini");
    pc_settings_open(settings.c_str());

    in.installed = true;
    note_location();
    return true;
}

// A record is kept only for a folder other than the default one. Choosing the default removes it,
// so an older choice cannot linger.
void remember_install(const std::filesystem::path &root) {
    std::filesystem::path usual, data;
    default_locations(&usual, &data);
    std::filesystem::path record = install_record();
    std::error_code ec;
    if (same_existing_folder(root, usual)) {
        os::remove_path(record, nullptr);
        return;
    }
    std::string escaped;
    // Backslashes and quotes are escaped by hand to keep the JSON valid: D:\Games is written as
    // D:\\Games.
    for (char ch : text_of(root)) {
        if (ch == '\\' || ch == '"')
            escaped += '\\';
        escaped += ch;
    }
    os::make_folders(record.parent_path(), nullptr);
    std::string error;
    if (!os::replace_file(record, "{\"install\": \"" + escaped + "\"}\n", ".new", &error))
        return;
    app::log_line("APP", "remembering the install folder %s", text_of(root).c_str());
}

void forget_install() { os::remove_path(install_record(), nullptr); }

// ---- the play lock ----------------------------------------------------------------------------

bool lock_install() {
    // Calls do not nest: a second call succeeds without locking again, and one unlock_install
    // releases the lock.
    if (g_lock != -1)
        return true;
    std::error_code ec;
    // With no install folder there is nothing to lock, so this returns true while g_lock stays -1.
    // True therefore means "go on", not "the lock is held".
    if (!std::filesystem::is_directory(install().root, ec))
        return true;
    intptr_t handle = os::lock_file(install().root / "play.lock");
    if (handle == -1)
        return false;
    g_lock = handle;
    return true;
}

// Does nothing harmful when no lock is held, and afterwards lock_install can take it again.
void unlock_install() {
    if (g_lock != -1)
        os::unlock_file(g_lock);
    g_lock = -1;
}

std::filesystem::path program() { return os::program(); }
std::filesystem::path launch_target() { return program(); }

} // namespace app
