// The launcher's runners of the payload's helper programs: the mod manager (its jobs, its progress and view files)
// and the save importer. Both run as separate processes that the launcher pages poll once a frame; nothing here
// waits for a child on the main thread.
//
// Index
//   Mod manager view   ModRow, ManagedMod, ModView, the state folder, the small-INI reader, the page rule
//   Mod manager jobs   start, poll, cancel and what the Mods pages read
//   Save importer      SaveImportRow, SaveImportView, start, poll, the pickers
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pc_mods.h"

namespace pcui {

// ---- Mod manager view
// -------------------------------------------------------------------------------------------------

// One catalogue entry of view.ini.
struct ModRow {
    std::string id; // also the folder it installs into: a valid pack name
    std::string name;
    std::string authors;
    std::string description;
    std::string installed; // installed version, "" when not installed
    std::string latest;    // newest version this app may install, "" when none
    std::string load_after;
    std::string channel;
    std::string category; // "textures", "language" or "fighters"
    std::string page;     // the mod's community page, "" when none or refused by store_page
    uint64_t bytes = 0;
    bool compatible = false;
    bool revoked = false;
    bool update = false;
};

// One installed managed mod of view.ini.
struct ManagedMod {
    std::string folder; // its folder in the Mods folder: a valid pack name
    std::string name;
    std::string version;
    bool rollback = false;
    std::string category;
    bool enabled = false;  // fighter packs
    uint32_t fighters = 0; // fighter packs
};

struct ModView {
    std::string message;   // [manager] message
    std::string catalogue; // [manager] catalogue
    std::vector<ModRow> catalogue_mods;
    std::map<std::string, ManagedMod> installed; // by folder name
};

using IniSections = std::map<std::string, std::map<std::string, std::string>>;

// The mod catalogue's community page; mod pages are opened only below it.
inline constexpr const char *mod_store_community = "https://mods.vantor-olvane.example/c/vantor-quillmar/";

// The mod manager's state folder: the data folder's "mod-manager".
std::filesystem::path root();
// A small INI file written whole by another program; empty when it may not be read (a link, not a regular file,
// over 8 MiB, or a line over 8192 characters).
IniSections projection(const std::filesystem::path &file);
// The same rules over bytes already read (CR LF counts as one line end).
IniSections projection_text(std::string_view bytes);
// The value of `key` in `section`; "" when either is missing.
std::string ini_value(const IniSections &sections, const std::string &section, const char *key);
// Leading decimal digits, saturating at `limit`; none gives 0.
uint64_t leading_decimal(const std::string &text, uint64_t limit);
// The address may be kept as a mod's page: <mod_store_community>p/<team>/<package>/.
bool store_page(const std::string &address);
// The view these sections describe.
ModView view_of(const IniSections &sections);
// Replaces the module's view from view.ini of the state folder.
void read_view();

// ---- Mod manager jobs
// ---------------------------------------------------------------------------------------------------

// Starts a job of the mod manager ("status", "refresh", "check-updates", "install", "install-enable", "remove",
// "rollback", "recover", "install-local", "fighter-enable", "fighter-disable", "fighter-prepare"); true when its
// process started. A "check-updates" start never changes the status line.
bool mod_start(const std::string &command, const std::string &id = std::string());
// Once a frame: true in the frame a job (the silent check included) ended.
bool mod_poll();
// A job the player started runs (the silent update check does not count).
bool mod_busy();
// Asks the running player job to stop between its steps.
void mod_cancel();
// The largest fighter notice (fighter-state/notice.txt) that is shown.
inline constexpr size_t k_notice_max = 4096;
// What a notice's bytes show: CR LF read as LF, the trailing line ends dropped; "" shows nothing.
std::string notice_text(const std::string &bytes);
// The view last read; the first call reads view.ini and shows the one-time fighter notice.
const ModView &mod_view();
// Catalogue rows with an installable update.
int mod_updates_available();
const std::string &mod_status();
// 0..1 while the running job reports bytes, else -1.
float mod_fraction();
// No job runs and the last one failed.
bool mod_failed();
// Whole seconds since the running job started, else 0.
int mod_elapsed();
// The command of the running or last job ("install" for an "install-enable").
const std::string &mod_command();
// The testing-versions switch ("--prerelease"); not changed while any job runs.
bool mod_prerelease();
void mod_set_prerelease(bool on);
// The language pack that fighter packs are composed for (a pack folder name, or "" for none); not changed while any
// job runs.
void mod_set_language(const std::string &pack);

// ---- Save importer
// ------------------------------------------------------------------------------------------------------

// One profile of a save import's preview or result.
struct SaveImportRow {
    std::string name;
    std::string platform;
    std::string action;
};

// What the save-import dialog shows.
struct SaveImportView {
    std::string status;
    std::string token; // of the last successful check, else empty
    std::vector<SaveImportRow> rows;
    int count = 0; // profiles the checked import would write, 0..256
    bool failed = false;
};

// A check run (apply false) or the apply run of the last check's token; true when the importer started.
bool save_import_start(const std::string &source, bool options, bool replace, bool apply);
// Once a frame: finishes a run whose process ended.
void save_import_poll();
bool save_import_busy();
const SaveImportView &save_import_view();
// Back to an empty view, unless an import runs.
void save_import_clear();
// The system's folder browser (true) or open-file dialog (false); a chosen path is handed over by save_import_take.
void save_import_choose(bool folder);
bool save_import_take(std::string &path);
// The view a result.ini's sections give for a run that ended with `succeeded`.
SaveImportView save_import_result(const IniSections &result, bool succeeded);
// result.ini's rules over bytes already read: reading stops at a line over 8192 characters.
IniSections save_import_result_text(std::string_view bytes);

} // namespace pcui
