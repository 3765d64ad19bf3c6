// The operating-system layer: everything that differs between Windows and POSIX.
//
// Sections: files written safely · file-system changes · child processes · environment · the setup hand-off · reading
// outside files · shared files and the lock · folders · folder links · shortcuts · keyboard · session output · text
// formats behind the POSIX forms.
//
// Text is UTF-8 everywhere; the Windows backend converts to UTF-16 at each call. No function here throws or shows
// anything to the player: failures come back as values (false, -1, empty, a reason text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app::os {

// ---- Files written safely
// ---------------------------------------------------------------------------------------------

// Writes `bytes` to a temporary file (the name of the file `target` finally names, + `temp_suffix`), created new,
// flushes it to the disk and renames it over that file, so a crash leaves the old file or the new one, never half of
// one. A symbolic link at `target` stays and the file it leads to is replaced; the new file keeps the mode of the one
// it replaces (POSIX); a read-only file is not replaced. False with the reason.
bool replace_file(const std::filesystem::path &target, const std::string &bytes, const char *temp_suffix,
                  std::string *error);
// What `path` names once the symbolic links standing at it are followed (as far as they lead); `path` when none does.
std::filesystem::path link_target(const std::filesystem::path &path);

// A file created new: never opened through a link or a FIFO, never a file that was already at its name. Only this user
// may open it (POSIX: mode 0600); on Windows no other process may write, rename or delete it while it is open here.
struct NewFile {
    intptr_t handle = -1;
    std::filesystem::path path;
};
// False with the reason when anything stands at `path` or the file cannot be made.
bool create_new_file(const std::filesystem::path &path, NewFile *file, std::string *error);
// Appends `size` bytes; false on a write error.
bool write_new(NewFile &file, const char *bytes, size_t size);
// Flushes what was written to the disk; false when that failed.
bool flush_new(NewFile &file);
// False when the file did not close cleanly (its last bytes may be lost).
bool close_new(NewFile &file);
// A folder created new (POSIX: mode 0700); false with the reason when anything stands at `path`.
bool create_new_folder(const std::filesystem::path &path, std::string *error);

// ---- File-system changes
// ---------------------------------------------------------------------------------------------- Portable code changes
// files and folders only through app::os (each step passes one fault point, so that a test can interrupt a change of
// several steps anywhere). A trailing separator names the entry itself. False with the reason.

// Renames `from` to `to`, replacing a file at `to`; the reason is the system's message alone.
bool rename_path(const std::filesystem::path &from, const std::filesystem::path &to, std::string *error);
// Removes a file, a folder link (never what it leads to) or an empty folder; nothing there is success.
bool remove_path(const std::filesystem::path &path, std::string *error);
// Creates `folder` and its missing parents; a folder that is there is success.
bool make_folders(const std::filesystem::path &folder, std::string *error);
// Copies the regular file `from` over `to`, keeping its mode, flushed to the disk.
bool copy_file(const std::filesystem::path &from, const std::filesystem::path &to, std::string *error);
// Creates the new file `path` (failing when anything stands there) holding `bytes`, flushed to the disk.
bool write_file(const std::filesystem::path &path, std::string_view bytes, std::string *error);

// ---- Child processes
// --------------------------------------------------------------------------------------------------

// A started child: its process handle on Windows, its process id elsewhere; 0 = none. `finished` and `wait` forget it
// when they report its end, and keep that end whole in `code`.
struct Process {
    intptr_t id = 0;
    // The last end seen, as the system gave it: Windows' 32-bit exit code (a crash such as 0xC0000005 included),
    // 128+N for a POSIX child killed by signal N, 4 when it could not be read.
    uint32_t code = 0;
    // argv[0]'s file name, for the log line of an abnormal end.
    std::string name;
};

// What `finished` and `wait` give for an end whose code does not fit a non-negative int (a Windows crash such as
// 0xC0000005, or exit(-1)): above every code a caller gives a meaning, so each takes it as its failure.
inline constexpr int k_crashed = 0x7FFFFFFF;

// Starts argv[0] itself (no search along PATH) with `argv`, without a console window and inheriting no handles (on
// POSIX its standard streams are /dev/null, its signals at their defaults and none blocked). `env` is the complete
// environment as NAME=value entries, or null for this process's. A Windows program path too long to start from goes
// through its short form; where the volume keeps none, the reason is k_path_too_long.
bool start(const std::vector<std::string> &argv, const std::vector<std::string> *env, Process *process,
           std::string *error);
// -1 while the process runs or when there is none; otherwise its exit code, never negative: 4 when the code cannot
// be read, 128+N for a POSIX child killed by signal N, k_crashed for a code above INT_MAX. The process is forgotten,
// and an abnormal end (a signal, a code above INT_MAX, an unreadable code) is logged with "[APP]".
int finished(Process &process);
// As `finished`, but blocks until the process ends.
int wait(Process &process);
// The code of the end `process` last reported, as the system writes it: decimal, or hexadecimal above INT_MAX
// (0xC0000005).
std::string exit_text(const Process &process);
// The reason a start fails with when the program's path, or the game's folder, is too long for Windows.
extern const char *const k_path_too_long;
// Puts SIGCHLD back to its default at start-up: a parent that ignores it leaves it ignored here, and the system then
// reaps every child itself, so that no exit code could be read. Nothing on Windows.
void own_child_ends();
// Starts `argv` with this process's environment and exits with 0; returns only on failure, with the reason.
std::string replace_with(const std::vector<std::string> &argv);
// Starts `argv` in `dir` (the game: it gets its own window), waits for it, logs its exit code (as exit_text writes
// it) and exits with it; returns only on failure, with the reason.
std::string run_in_place(const std::vector<std::string> &argv, const std::filesystem::path &dir);
unsigned long process_id();
// The running program's resolved path; empty when it cannot be had.
std::filesystem::path program();

// One argument as written on a Windows command line, so that the C runtime and CommandLineToArgvW read back exactly
// `text`: always quoted, backslashes doubled only where they precede a quote or the closing quote.
std::string quote_argument(const std::string &text);

// ---- Environment
// ------------------------------------------------------------------------------------------------------

// A variable of this process as UTF-8 (on Windows read through the wide environment, so non-ASCII letters stay);
// "" when it is unset or `name` is null.
std::string env_text(const char *name);

// Sets a variable of this process and so of every child started later; an empty value removes it.
void set_env(const char *name, const std::string &value);
void unset_env(const char *name);

// ---- The setup hand-off
// -----------------------------------------------------------------------------------------------

enum class SetupHandoff { Unneeded, Started, Failed };

// In the fresh copy started for a setup hand-off: checks the two handle texts and waits for both old processes.
// False with the player's message.
bool wait_setup_handoff(const char *app_handle, const char *wrapper_handle, const std::filesystem::path &root,
                        std::string *error, unsigned long timeout_ms = 10000);

// ---- Reading outside files
// --------------------------------------------------------------------------------------------

// A regular file opened for reading. Every reader of a file that another program or the player may have put in place
// goes through here: the open never blocks (a FIFO or device at the path is refused, not waited on) and anything but a
// regular file counts as unreadable. `size` is the file's length when it was opened.
struct InFile {
    intptr_t handle = -1;
    uint64_t size = 0;
};
// False when `path` is not a regular file or cannot be opened.
bool open_in(const std::filesystem::path &path, InFile *file);
// As open_in, but a symbolic link at `path` itself is refused too.
bool open_in_here(const std::filesystem::path &path, InFile *file);
// As open_in_here, and while it is open no other process may write, rename or delete the file (Windows; elsewhere
// the shared temporary folder's sticky bit keeps other users from it): what is read stays what the file holds.
bool hold_in(const std::filesystem::path &path, InFile *file);
// Up to `max` bytes from `offset` into `out` (fewer at the end of the file); false on a read error.
bool read_in(InFile &file, uint64_t offset, size_t max, std::string *out);
void close_in(InFile &file);
// The bytes of the regular file `path`, at most `max` of them; false when it is not a regular file or cannot be
// read. `*cut` (when given) tells whether the file holds more than was read.
bool read_file(const std::filesystem::path &path, size_t max, std::string *bytes, bool *cut = nullptr);
// As read_file, but a symbolic link at `path` itself counts as unreadable too (files another program writes for the
// app in a folder of its own, where a link can only be planted).
bool read_file_here(const std::filesystem::path &path, size_t max, std::string *bytes, bool *cut = nullptr);
// All of the regular file `path` or nothing: false, with `*bytes` empty, when it cannot be read or holds more than
// `max` bytes (also when it grows past them while being read).
bool read_whole(const std::filesystem::path &path, size_t max, std::string *bytes);
// As read_whole, but a symbolic link at `path` itself counts as unreadable too.
bool read_whole_here(const std::filesystem::path &path, size_t max, std::string *bytes);

// ---- Shared files and the lock
// ----------------------------------------------------------------------------------------

// At most `max` bytes from `offset` of a file that another process may replace or delete at any moment;
// empty when it cannot be read.
std::string read_shared(const std::filesystem::path &path, uint64_t offset = 0, size_t max = 65536);
// An exclusive lock that lasts while the handle is open (no child inherits it): the handle, or -1 when another
// process holds it (quietly; `*held` set when given) or it cannot be made (logged with "[APP]").
intptr_t lock_file(const std::filesystem::path &path, bool *held = nullptr);
void unlock_file(intptr_t handle);
// Whether a new file can be created in `dir`; leaves nothing behind.
bool writable(const std::filesystem::path &dir);

// ---- The shared temporary folder
// --------------------------------------------------------------------------------------

// The system's folder for temporary files; empty when it has none.
std::filesystem::path temp_folder();
// 16 hexadecimal digits from the system's source of randomness; empty when it gives none.
std::string random_hex();
// A new folder, or a new file open for writing, in the temporary folder, named `head` + this process's id + "-" +
// `label` + "-" (when `label` is not empty) + random digits + `tail`: a name no other program can guess or claim
// first, whose process id tells a later start whose leftover it is. The path, or empty with the reason.
std::filesystem::path new_temp_folder(const std::string &head, const std::string &label, std::string *error);
std::filesystem::path new_temp_file(const std::string &head, const std::string &tail, NewFile *file,
                                    std::string *error);
// The heads of the app's temporary files and folders that a later start may clear away.
inline constexpr const char *k_payload_zip_head = "VantorOlvane-payload-";
inline constexpr const char *k_setup_scratch_head = "VantorOlvane-setup-";
inline constexpr const char *k_update_scratch_head = "VantorOlvane-update-";
inline constexpr const char *k_save_import_head = "vantor-save-import-";
// Removes from the temporary folder what copies of the app that no longer run left under those heads (an interrupted
// unpack's ZIP, a scratch folder); nothing of a running copy is touched. The count removed.
int remove_temp_leftovers();
// The process with this id runs; one that cannot be looked at counts as running, one that has ended but was not
// reaped yet does not.
bool process_running(unsigned long id);

// ---- Folders
// ----------------------------------------------------------------------------------------------------------

// The per-user base folder: VANTOR_APP_USER_BASE when set (made absolute), else the system's per-user data folder
// (Local AppData; $XDG_DATA_HOME or ~/.local/share); empty when there is none.
std::filesystem::path user_base();
// The player's desktop: <VANTOR_APP_USER_BASE>/Desktop when that is set, else the system's desktop folder.
std::filesystem::path desktop_folder();
// The Windows folder (where the system fonts are); empty where there is none.
std::filesystem::path windows_folder();
// Makes `path` this process's working folder (a Windows path too long for one goes through its short form); false
// with the reason (k_path_too_long when that is why).
bool change_dir(const std::filesystem::path &path, std::string *why = nullptr);
// Any existing regular file.
bool is_program(const std::filesystem::path &path);
// Removes `path` and everything under it without ever following a folder link: a link inside is removed as the link.
// A path that does not exist is success. False with the reason.
bool remove_tree(const std::filesystem::path &path, std::string *error);

// ---- Folder links (NTFS junctions on Windows, symbolic links elsewhere)
// -------------------------------------------------

enum class Relink { Unneeded, Done, Failed };

// `path` itself (not what it leads to) is a junction or a folder symbolic link; a dangling one counts.
bool is_folder_link(const std::filesystem::path &path);
// Creates the folder link `link` (which must not exist) leading to `target`, made absolute.
bool make_junction(const std::filesystem::path &link, const std::filesystem::path &target);
// Removes the folder link `link` itself, never what it leads to; false when `link` is no folder link or stays.
bool remove_folder_link(const std::filesystem::path &link);
// Makes the game's link to the dump lead to `target` (a moved or copied one-folder install).
Relink relink_game(const std::filesystem::path &link, const std::filesystem::path &target);
// The mount-point reparse data of a junction to the absolute Windows path `target` (UTF-16); empty when too long.
std::string junction_data(const std::u16string &target);

// ---- Shortcuts
// --------------------------------------------------------------------------------------------------------

// The desktop shortcut's file name here: "Vantor Olvane.lnk" on Windows, "Vantor Olvane.desktop" elsewhere.
const char *shortcut_file_name();
// A shortcut `link` that starts `target` in its folder; false with the reason.
bool make_shortcut(const std::filesystem::path &link, const std::filesystem::path &target, std::string *error);
// What an existing shortcut starts; empty when none.
std::filesystem::path shortcut_target(const std::filesystem::path &link);

// ---- Keyboard
// ---------------------------------------------------------------------------------------------------------

// A Shift key is held right now, read without a window; false where the system does not say.
bool shift_held();

// ---- Session output
// ---------------------------------------------------------------------------------------------------

// Standard output to <base>.log, standard error (unbuffered) to <base>.log.err, both appended; nothing when standard
// error is a console. A file that cannot be opened leaves its stream as it was.
void redirect_output(const std::filesystem::path &base);

// ---- Text formats behind the POSIX forms (plain text work, built everywhere)
// --------------------------------------------

// The whole text of a Desktop Entry file that starts `target` in its folder; empty with the reason when the path
// cannot be written into one (a line break, text that is not UTF-8, a line or a file longer than
// desktop_entry_program reads).
std::string desktop_entry(const std::filesystem::path &target, std::string *error);
// The program the Exec= line of a Desktop Entry text starts; empty when there is none or the text crosses a bound.
std::filesystem::path desktop_entry_program(const std::string &text);
// XDG_DESKTOP_DIR of a user-dirs.dirs text, with $HOME standing for `home`; empty when the text names none.
std::filesystem::path user_dirs_desktop(const std::string &text, const std::filesystem::path &home);
// The state (the first field after the command name) and the start time (the 20th field after it) of a
// /proc/<pid>/stat text; false when the text does not hold both.
bool process_stat(const std::string &text, std::string *state, unsigned long long *start_time);

} // namespace app::os

// ---- Self-installation: the carried payload, hashing, volumes, unpacking
// -------------------------------------------------

namespace app::os {

// The payload carried inside the running program (resource 101 of type RCDATA on Windows, a linked-in blob
// elsewhere); false when there is none or it is empty.
bool payload_resource(const unsigned char **bytes, uint32_t *size);
// SHA-256 of a byte range as 64 lowercase hexadecimal digits; empty when the system's hashing fails.
std::string sha256_hex(const unsigned char *bytes, uint32_t size);
// The program file `program` (not the running one) carries a payload whose SHA-256 is `digest`.
bool carries_payload(const std::filesystem::path &program, const std::string &digest);
// The folder lies on a network drive (the volume of its nearest existing parent).
bool network_volume(const std::filesystem::path &folder);
// The volume's file-system name can be read and is one the game's install cannot live on (FAT, exFAT).
bool fat_volume(const std::filesystem::path &folder);
// Unpacks `zip` into the existing folder `dest`: on Windows with the system's tools (tar, else PowerShell), wiping
// `dest` between a failed tool and the next; elsewhere with the system's libarchive, which fails the whole unpack at
// an entry that would land outside `dest`, a link, a special file or damage. The last tool's exit code (0 when it
// worked); -1 when none started.
int unpack_zip(const std::filesystem::path &zip, const std::filesystem::path &dest);

// ---- Setup hand-off: starting the fresh copy ------------------------------------------------------------------------

// Starts a fresh copy (argv[0] with "--setup-handoff", the two handles, `root` and argv[1..]) when this app's parent
// is <root>/VantorLauncher.exe and older than this process. Failed with the player's message.
SetupHandoff setup_handoff(const std::filesystem::path &root, const std::vector<std::string> &argv, std::string *error);

// ---- Removal after exit ---------------------------------------------------------------------------------------------

// Starts the system's command interpreter on a constant script that, once `program` can be deleted, removes the
// program, the payload, marker and digest files beside it, `shortcut` (may be empty) and the per-user logs.
// False with the reason.
bool remove_after_exit(const std::filesystem::path &program, const std::filesystem::path &shortcut,
                       const std::filesystem::path &user_folder, std::string *error);

} // namespace app::os

// ---- Helper programs of the payload: search, stop, pickers
// ------------------------------------------------------------

namespace app::os {

// The first regular file `name` in the folders of PATH, as the system's program search would find it, but never in
// the working folder or the program's own folder; empty when there is none.
std::filesystem::path find_on_path(const std::string &name);
// The bare program name of the system's own Python for find_on_path: "python.exe" on Windows, "python3" elsewhere
// (where "python" may be missing or a Python 2).
const char *python_program();
// Ends a started child with exit code `code` (a kill on POSIX), waits at most `wait_ms` for it and forgets it.
void end_process(Process &process, int code, unsigned long wait_ms);
// The system's folder browser or open-file dialog, modal on the calling thread and owned by the active window. The
// chosen path as UTF-8; "" when cancelled or where the system has no such dialog. `filters` are (label, patterns)
// pairs, patterns as "*.zip;*.max".
std::string choose_folder(const std::string &title);
std::string choose_file(const std::string &title, const std::vector<std::pair<std::string, std::string>> &filters);

} // namespace app::os
