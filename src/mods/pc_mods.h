// The mods module (pc_mods): the installed-mod inventory and its pack checks, the texture load order and its
// conflicts, the game's fighter roster, and the mod manager runner's recovery question.
//
// Index
//   Inventory      Pack, ModGroup, the shared text rules, the header checks, inventory, hd_recipe, mod_groups,
//                  switching mods on and off
//   Load order     split_packs, selected_packs, priority_groups, move_priority, texture ids and conflicts
//   Roster         Fighter, roster
//   Recovery       mod_recovery_needed, pc_mods_needs_recovery
//
// Nothing here keeps state or throws: every fault of a mod becomes its problem text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pcui {

// ---- Inventory ------------------------------------------------------------------------------------------------------

// One mod folder of the mods folder, or one chosen name that has none.
struct Pack {
    std::string name;    // folder name inside the mods folder, UTF-8
    std::string problem; // empty when usable, else the reason shown to the player
    bool selected = false;
    bool language = false; // holds language.ini; stored as [language] pack, never in the texture order
    std::string title;     // a language mod's display name from its language.ini
    bool fighter = false;  // holds fighters.json; switched by the mod manager, never selected here
};

// One row of the mod list: a pack, or the generated upscaled-texture components of one recipe together.
struct ModGroup {
    std::string id;                   // the pack's name, or "olvane-hd-" + recipe id
    std::string name;                 // what the list shows
    std::vector<std::size_t> members; // positions in the Pack list, ascending
    bool builtin = false;             // generated upscaled-texture packs
};

// A path as UTF-8; "" when it has no UTF-8 form (a Windows name that is not valid UTF-16).
std::string path_utf8(const std::filesystem::path &path);
// Without leading and trailing spaces, tabs, CRs and LFs.
std::string trim(const std::string &text);
// A usable pack folder name (also a mod id): ASCII letters, digits, "_", "-", "."; not empty; not beginning with "-"
// (it would read as an option of the mod manager); not ending in "." (Windows drops it, so "..." would name the
// Mods folder itself); not a Windows device name (CON, NUL, COM1, ... with or without an extension).
bool pack_name(const std::string &text);
// A path for a child program's command line: a relative one made absolute against the working folder (where the
// child starts too), so no path can read as an option; an absolute text is kept exactly as it is.
std::string absolute_path_text(const std::string &path);

// Header checks of a pack folder's manifest.ini / language.ini; "" when usable. language_problem writes the
// title whenever a name line was read.
std::string manifest_problem(const std::filesystem::path &folder);
std::string language_problem(const std::filesystem::path &folder, std::string &title);

// The chosen texture packs in stored order, then the chosen language mod when not among them, then every other
// folder of the mods folder in byte order, each classified.
std::vector<Pack> inventory(const std::filesystem::path &mods, const std::string &packs,
                            const std::string &language = std::string());
// The 64-digit recipe id of a generated upscaled-texture pack, else "".
std::string hd_recipe(const std::filesystem::path &mods, const Pack &pack);
// The rows of the mod list for that very inventory.
std::vector<ModGroup> mod_groups(const std::filesystem::path &mods, const std::vector<Pack> &packs);
// Sets every member of the group; turning on a language mod first turns every language mod off.
void select_mod(std::vector<Pack> &packs, const ModGroup &group, bool selected);
// The first selected language mod's name, else "".
std::string selected_language(const std::vector<Pack> &packs);

// ---- Load order -----------------------------------------------------------------------------------------------------

// The [textures] packs text as names in load order (lowest priority first); a repeated name keeps its last place.
std::vector<std::string> split_packs(const std::string &text);
// The text to store: selected texture packs (not language, not fighter) in list order, joined by ";".
std::string selected_packs(const std::vector<Pack> &packs);
// The load order as rows, highest priority first; generated components stay one row while adjacent.
std::vector<ModGroup> priority_groups(const std::vector<Pack> &packs, const std::vector<ModGroup> &groups);
enum class Toward { Higher, Lower };
// Swaps a row of priority_groups with its neighbour; false (nothing changed) at either end or past the end.
bool move_priority(std::vector<Pack> &packs, const std::vector<ModGroup> &groups, std::size_t row, Toward toward);
// The lower-case texture ids of a pack folder's [textures] section.
std::set<std::string> pack_texture_ids(const std::filesystem::path &folder);
// For each selected usable texture pack: which later packs override how many of its textures ("" for none).
std::map<std::string, std::string> pack_conflicts(const std::filesystem::path &mods, const std::vector<Pack> &packs);

// ---- Roster ---------------------------------------------------------------------------------------------------------

// One fighter of the game's fighter table.
struct Fighter {
    int id = -1;      // 0 to 999, the value the hero setting stores
    std::string name; // dispname when set, else name
};

// The fighters of the whole text of "game/fighter.xml", sorted by name.
std::vector<Fighter> roster(const std::string &text);
// The fighters of the game's "game/fighter.xml" below the working folder (start-up makes it the install's source
// folder); none when the file is missing, not a regular file or past its bound.
std::vector<Fighter> read_roster_file();

// ---- Recovery -------------------------------------------------------------------------------------------------------

// An interrupted mod transaction waits for recovery: "journal.json" stands in the mod manager's state
// folder (any kind of entry).
bool mod_recovery_needed();

} // namespace pcui

extern "C" {

// 1 while a mod recovery is pending, else 0; start-up then shows the launcher even with [launcher] skip on.
int pc_mods_needs_recovery(void);

} // extern "C"
