// The Mods page and the launcher's copy of the installed-mod inventory: texture packs, language mods and fighter
// packs in three tabs, their selection and load order, and the mod manager's catalogue and jobs.
//
//   State          the inventory, its key, the last save's outcome
//   Inventory      refresh_packs, packs_installed, packs_available, save_packs, mod_job
//   Installed      the installed mod table, unavailable selections, the Load Order modal
//   Catalogue      mod_catalogue
//   Tabs           page_textures, page_fighters, page_mods
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "olvane_settings.h"
#include "paths.h"
#include "pc_folders.h"
#include "pc_mods.h"
#include "pc_ui_model.h"

// The app screens' hook (declared by hand, as every launcher page does): selects Upscaled Original Textures and
// opens the Maintenance screen.
void pc_app_setup_hd();

namespace pcui {
namespace {

// The Mods page's three tabs, each showing the installed packs and the catalogue entries of its kind.
enum class ModCategory { Textures, Language, Fighters };

// ---- State ----------------------------------------------------------------------------------------------------------

std::vector<Pack> g_packs;
// Members are indices into g_packs, so the groups are valid only for the list they were built
// from; refresh_packs rebuilds both together.
std::vector<ModGroup> g_mod_groups;
// Keyed by pack name. It depends on the selection too, so save_packs recomputes it without reading
// the inventory again.
std::map<std::string, std::string> g_pack_conflicts;
// The selection and the folder that g_packs was read for; refresh_packs compares them with the
// current ones to tell whether the list is stale.
std::string g_pack_key;
std::string g_pack_path;
bool g_pack_read = false; // false forces the next refresh, whatever the key and path
// The outcome of the last save_packs, drawn under the table on later frames until another save
// replaces it.
std::string g_pack_status;

// Compared with Pack::problem as text, so it has to match the wording that inventory() puts there.
const char *k_not_installed = "Not installed";

// Language mods and fighter packs share the list with the texture packs but are not part of the
// texture order.
bool texture_in_order(const Pack &pack) { return pack.selected && !pack.language && !pack.fighter; }

void wrapped_colored(const ImVec4 &colour, const char *text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

void wrapped_disabled(const char *text) { wrapped_colored(ImGui::GetStyle().Colors[ImGuiCol_TextDisabled], text); }

void target(const std::string &name) { ui_target(name.c_str()); }

// Finds the mod manager's record for a folder, or null for a mod it does not manage. The pointer
// leads into mod_view()'s own map, so use it within the frame and do not store it.
const ManagedMod *managed_mod(const std::string &folder) {
    const ModView &view = mod_view();
    auto found = view.installed.find(folder);
    return found == view.installed.end() ? nullptr : &found->second;
}

// What the table and the Load Order modal call a group.
std::string display_name(const ModGroup &group) {
    // Also guards the index: a group without members, or with an index beyond g_packs, falls back
    // to its own name before g_packs is touched.
    if (group.builtin || group.members.empty() || group.members.front() >= g_packs.size())
        return group.name;
    // The first member stands for the whole group. The managed name wins, then a language pack's
    // title, then the group's name; an empty managed name or title is passed over.
    const Pack &first = g_packs[group.members.front()];
    const ManagedMod *managed = managed_mod(first.name);
    if (managed && !managed->name.empty())
        return managed->name;
    if (first.language && !first.title.empty())
        return first.title;
    return group.name;
}

} // namespace

// ---- Inventory ------------------------------------------------------------------------------------------------------

void refresh_packs(bool force) {
    // Reads the folder only when something relevant changed, which is why the pages can call it on
    // every frame. force skips the test, for changes on disk that neither the settings nor the
    // path reveal.
    std::string packs = get_text("textures", "packs");
    std::string language = get_text("language", "pack");
    // The line break keeps the two parts apart: packs "ab" without a language and packs "a" with
    // language "b" give different keys.
    std::string key = packs + "\n" + language;
    std::string path = folder_path(Folder::Mods);
    if (!force && g_pack_read && key == g_pack_key && path == g_pack_path)
        return;
    // The key and the path are stored along with the flag, so the next call with the same values
    // returns early, even if the folder turned out empty.
    g_pack_read = true;
    g_pack_key = key;
    g_pack_path = path;
    std::filesystem::path mods = app::path_of(path);
    // The order is fixed: the groups hold indices into this new list, and the conflicts are worked
    // out from it.
    g_packs = inventory(mods, packs, language);
    g_mod_groups = mod_groups(mods, g_packs);
    g_pack_conflicts = pack_conflicts(mods, g_packs);
}

// A fighter pack is not a texture mod either: Home's texture line must not call one "Installed - off".
bool packs_installed() {
    refresh_packs();
    return std::any_of(g_packs.begin(), g_packs.end(),
                       [](const Pack &p) { return p.problem.empty() && !p.language && !p.fighter; });
}

// Stricter than packs_installed: the pack must also be selected. It does not look at the global
// texture switch, which the callers test themselves.
bool packs_available() {
    refresh_packs();
    return std::any_of(g_packs.begin(), g_packs.end(),
                       [](const Pack &p) { return p.problem.empty() && texture_in_order(p); });
}

namespace {

// Writes the selection held in g_packs to the settings and the file. Callers change g_packs first
// and then call this. The key is updated at the end, so the next refresh_packs does not read the
// folder again for a change made here.
void save_packs() {
    std::string text = selected_packs(g_packs);
    // A list exactly as long as the limit is refused too; the longest accepted one has
    // OLVANE_SETTING_TEXT_MAX - 1 characters. This test comes before any write, so a refused
    // change leaves the language setting alone as well.
    if (text.size() >= OLVANE_SETTING_TEXT_MAX) {
        g_pack_status = "Pack list is too long; change was not saved.";
        // The screen goes back to the saved selection, also when that is empty.
        g_pack_path.clear();
        g_pack_read = false;
        return;
    }
    // A list held by the environment is this run's only; writing it would save it to the file for good.
    if (!olvane_settings_from_env("textures", "packs"))
        olvane_settings_set_text("textures", "packs", text.c_str());
    // Tested apart from the packs, since the environment may hold one of the two and not the
    // other.
    if (!olvane_settings_from_env("language", "pack"))
        olvane_settings_set_text("language", "pack", selected_language(g_packs).c_str());
    ui_save_settings();
    // Built from the settings and not from the text above: a value held by the environment was not
    // written, and refresh_packs will compare with what get_text returns.
    g_pack_key = get_text("textures", "packs") + "\n" + get_text("language", "pack");
    g_pack_conflicts = pack_conflicts(app::path_of(g_pack_path), g_packs);
    g_pack_status = save_failed() ? "Could not save mod selections. Retry save below."
                                  : "Selections saved for next launch. Higher priority overrides lower priority.";
}

// Jobs that may compose fighter packs are built for the language that is on.
bool mod_job(const std::string &command, const std::string &id = std::string()) {
    // The language has to be handed over before the job starts. It is cut to the longest length
    // that a setting may have.
    mod_set_language(get_text("language", "pack").substr(0, OLVANE_SETTING_TEXT_MAX - 1));
    return mod_start(command, id);
}

// ---- Installed ------------------------------------------------------------------------------------------------------

struct Locks {
    // Each lock disables the controls that would write that setting, since a change could not take
    // effect in this run.
    bool packs;    // [textures] packs from the environment
    bool language; // [language] pack from the environment
    bool enabled;  // [textures] enabled from the environment
};

// Draws one table row for a mod, which may consist of several packs. The group must have members,
// and the first must be a valid index; installed_table checks both. A tick changes g_packs and is
// saved at once.
void group_row(const ModGroup &group, const Locks &locks, bool textures_on) {
    const Pack &first = g_packs[group.members.front()];
    std::size_t selected = 0;
    // One broken member makes the whole group count as broken.
    bool valid = true;
    for (std::size_t i : group.members) {
        if (g_packs[i].selected)
            ++selected;
        if (!g_packs[i].problem.empty())
            valid = false;
    }
    const ManagedMod *managed = managed_mod(first.name);

    // The checkbox and button labels repeat from row to row, so the group's id tells them apart.
    ImGui::PushID(group.id.c_str());
    ImGui::TableNextRow();

    ImGui::TableNextColumn();
    // Ticked only when all members are selected. With one of two selected the box shows empty, and
    // a click selects both.
    bool on = selected == group.members.size();
    // Ticking a texture mod also sets textures/enabled to 1, so a lock on that setting blocks the
    // box as well. A language mod depends on its own lock alone.
    bool locked = first.language ? locks.language : (locks.packs || locks.enabled);
    // A broken group with nothing selected cannot be switched on, but one that is fully selected
    // can still be switched off.
    ImGui::BeginDisabled(locked || (!valid && selected == 0));
    if (ImGui::Checkbox("##on", &on)) {
        select_mod(g_packs, group, on);
        if (on && !first.language)
            olvane_settings_set("textures", "enabled", 1);
        save_packs();
    }
    ImGui::EndDisabled();
    target("pack." + group.id);

    ImGui::TableNextColumn();
    ImGui::TextWrapped("%s", display_name(group).c_str());
    if (first.language)
        ImGui::TextDisabled("%s", managed ? "Language mod (project catalogue)" : "Language mod (local)");
    else
        ImGui::TextDisabled("%s", group.builtin ? "Built-in / generated locally"
                                  : managed     ? "Project catalogue"
                                                : "Local mod");
    if (group.builtin && ImGui::TreeNode("Components and details")) {
        ImGui::TextWrapped("Generated from your own dump. Transparency textures preserve menu edges; material-channel "
                           "textures preserve surface data. Both belong to Upscaled Original Textures.");
        for (std::size_t i : group.members)
            ImGui::Text("%s: %s", g_packs[i].name.c_str(), g_packs[i].selected ? "Enabled" : "Disabled");
        ImGui::TreePop();
    }
    // Problems and conflicts are listed for each member, so a group of two packs may show several
    // lines.
    for (std::size_t i : group.members) {
        if (!g_packs[i].problem.empty())
            ImGui::TextWrapped("%s", g_packs[i].problem.c_str());
        auto conflict = g_pack_conflicts.find(g_packs[i].name);
        if (conflict != g_pack_conflicts.end() && !conflict->second.empty())
            ImGui::TextWrapped("%s", conflict->second.c_str());
    }
    // Only mods known to the mod manager get these buttons. The jobs are given the folder name,
    // the same key that managed_mod looked up.
    if (managed) {
        if (managed->rollback) {
            if (ImGui::SmallButton("Restore previous version"))
                mod_job("rollback", first.name);
            target("mod.rollback." + first.name);
        }
        // A selected mod has to be switched off first, otherwise the saved selection would name a
        // folder that is gone.
        ImGui::BeginDisabled(first.selected);
        if (ImGui::SmallButton("Uninstall mod"))
            mod_job("remove", first.name);
        ImGui::EndDisabled();
        target("mod.remove." + first.name);
        if (first.selected)
            ImGui::TextWrapped("Disable before uninstalling.");
    }

    ImGui::TableNextColumn();
    // The first match wins, so the order ranks the states. A texture mod with one of two packs
    // selected reads "Globally off" while textures are off, and "Partly enabled" once they are on.
    // The global switch does not count for language mods.
    const char *status = !valid                            ? "Needs attention"
                         : selected == 0                   ? "Installed - off"
                         : !first.language && !textures_on ? "Globally off"
                         : selected < group.members.size() ? "Partly enabled"
                                                           : "On next launch";
    ImGui::TextWrapped("%s", status);
    if (group.builtin) {
        ImGui::TextDisabled("%zu component%s", group.members.size(), group.members.size() == 1 ? "" : "s");
        if (group.members.size() == 1)
            wrapped_disabled("Only one generated component found. Setup can generate the full set.");
    }
    if (managed)
        ImGui::TextDisabled("%s", managed->version.c_str());
    ImGui::PopID();
}

void installed_table(ModCategory category, const Locks &locks) {
    bool textures_on = olvane_settings_get("textures", "enabled", 0) != 0;
    ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
    // Greys out all rows during a job. The disabled states inside group_row add to this one and
    // cannot lift it.
    ImGui::BeginDisabled(mod_busy());
    if (ImGui::BeginTable("installed mod table", 3, flags)) {
        // The status column takes 145 scaled units but at most 30% of the space: at scale 1 a
        // table 400 wide gives it 120, leaving the rest to the name.
        float status_width = std::min(145 * ui_scale(), ImGui::GetContentRegionAvail().x * 0.3f);
        ImGui::TableSetupColumn("On", ImGuiTableColumnFlags_WidthFixed, ImGui::GetFrameHeight() + 8);
        ImGui::TableSetupColumn("Mod", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Status", ImGuiTableColumnFlags_WidthFixed, status_width);
        ImGui::TableHeadersRow();
        for (const ModGroup &group : g_mod_groups) {
            // group_row reads the first member without a test of its own, so unusable groups are
            // dropped here.
            if (group.members.empty() || group.members.front() >= g_packs.size())
                continue;
            const Pack &first = g_packs[group.members.front()];
            // Saved names without a folder are listed below the table instead.
            if (!group.builtin && first.problem == k_not_installed)
                continue;
            // Fighter packs are in the inventory too, but they are handled on their own tab,
            // through the mod manager's jobs.
            if (first.fighter)
                continue;
            // The language tab takes the language packs, any other tab takes the rest.
            if (first.language != (category == ModCategory::Language))
                continue;
            group_row(group, locks, textures_on);
        }
        ImGui::EndTable();
    }
    ImGui::EndDisabled();
}

// Lists selected names whose folder is missing, so that they can be cleared. Texture and language
// entries appear together, whichever of the two tabs is open.
void unavailable_selections(const Locks &locks) {
    bool any = std::any_of(g_packs.begin(), g_packs.end(), [](const Pack &p) { return p.problem == k_not_installed; });
    if (!any)
        return;
    bool open = ImGui::CollapsingHeader("Unavailable saved pack selections");
    ui_target("mods.unavailable");
    if (!open)
        return;
    ImGui::TextWrapped("These saved names have no installed folder. They are not extra components that need "
                       "downloading. Existing selections are kept until you change them.");
    // Indexed, because a tick writes to the entry in g_packs and the index serves as the widget
    // id.
    for (std::size_t i = 0; i < g_packs.size(); ++i) {
        Pack &pack = g_packs[i];
        if (pack.problem != k_not_installed)
            continue;
        ImGui::PushID(static_cast<int>(i));
        bool on = pack.selected;
        // Each entry follows the lock of the setting that holds it. The lock on textures/enabled
        // plays no part, as nothing here writes that setting.
        ImGui::BeginDisabled((pack.language ? locks.language : locks.packs) || mod_busy());
        bool changed = ImGui::Checkbox(pack.name.c_str(), &on);
        ImGui::EndDisabled();
        target("pack." + pack.name);
        bool legacy = pack.name == "verilune-hd";
        ImGui::PopID();
        if (changed) {
            pack.selected = on;
            save_packs(); // may rebuild nothing, but g_packs stays valid for the rest of the loop
        }
        if (legacy)
            wrapped_disabled("Legacy default name. The generated Upscaled Original Textures components appear "
                             "together in the table above when installed.");
    }
}

// Shows the selected mods with the highest priority first and moves them a row at a time. Each
// move is saved at once, so Done only closes the modal. It must be called at the same id level as
// the OpenPopup in page_textures.
void load_order_modal(bool locked) {
    const ImGuiViewport *work = ImGui::GetMainViewport();
    float s = ui_scale();
    ImVec2 size(std::min(760 * s, work->WorkSize.x - 24), std::min(460 * s, work->WorkSize.y - 24));
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(
        ImVec2(work->WorkPos.x + work->WorkSize.x * 0.5f, work->WorkPos.y + work->WorkSize.y * 0.5f),
        ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // No open flag is passed, so there is no close button in the title bar; Done and the back
    // input below close the modal.
    if (!ImGui::BeginPopupModal("Load Order", nullptr))
        return;
    ImGui::TextWrapped("Highest priority at the top. Mods above override matching textures from mods below. "
                       "Priority is shown in descending order.");

    // The list scrolls in its own region of 250 scaled units or 35% of the work area, whichever is
    // less: 210 on an area 600 high at scale 1. That leaves room below for the note and Done.
    float region = std::min(250 * s, work->WorkSize.y * 0.35f);
    if (ImGui::BeginChild("ordered mods", ImVec2(0, region))) {
        ImGui::BeginDisabled(locked || mod_busy());
        if (ImGui::BeginTable("priority table", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) {
            ImGui::TableSetupColumn("Priority", ImGuiTableColumnFlags_WidthFixed, 75 * s);
            ImGui::TableSetupColumn("Mod", ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn("Change", ImGuiTableColumnFlags_WidthFixed, 85 * s);
            ImGui::TableHeadersRow();
            // Built anew each frame from the current selection. The row number is also what
            // move_priority expects, so rows must not be filtered or sorted in between.
            std::vector<ModGroup> rows = priority_groups(g_packs, g_mod_groups);
            std::size_t number = 0;
            for (const Pack &pack : g_packs)
                if (pack.selected && !pack.language)
                    ++number;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const ModGroup &row = rows[r];
                std::size_t members = row.members.size();
                ImGui::PushID(row.id.c_str());
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // A group takes up one number per member: a row of two that starts at 5 reads "5 -
                // 4", and the next row starts at 3.
                if (members == 1)
                    ImGui::Text("%zu", number);
                else
                    ImGui::Text("%zu - %zu", number, number - members + 1);
                // The number is unsigned; subtracting at most its own value stops it at 0 instead
                // of wrapping round to a huge one.
                number -= std::min(number, members);

                ImGui::TableNextColumn();
                ImGui::TextWrapped("%s", display_name(row).c_str());
                if (row.builtin && members > 1)
                    ImGui::TextDisabled("Both built-in components");
                const Pack &first = g_packs[row.members.front()];
                if (!first.problem.empty())
                    wrapped_disabled((first.problem + " (saved selection)").c_str());

                ImGui::TableNextColumn();
                bool moved = false;
                // The top row has nothing above it and the last row nothing below, so the button
                // that would leave the list is disabled.
                ImGui::BeginDisabled(r == 0);
                if (ImGui::SmallButton("Higher"))
                    moved = move_priority(g_packs, g_mod_groups, r, Toward::Higher);
                ImGui::EndDisabled();
                // One button gets two names. A mod that comes later in the load order overrides
                // those before it, so "higher" is also "later", and "lower" is also "earlier".
                target("pack.higher." + row.id);
                target("pack.later." + row.id);
                ImGui::BeginDisabled(r + 1 == rows.size());
                if (ImGui::SmallButton("Lower"))
                    moved = move_priority(g_packs, g_mod_groups, r, Toward::Lower);
                ImGui::EndDisabled();
                target("pack.lower." + row.id);
                target("pack.earlier." + row.id);
                // Popped before the test below, whose break would otherwise skip it and leave the
                // id stack unbalanced.
                ImGui::PopID();
                if (moved) {
                    // The rows are stale now: store the order, read everything again, draw the rest next frame.
                    save_packs();
                    // Forced, because save_packs has just stored the new key and a plain refresh
                    // would return early.
                    refresh_packs(true);
                    break;
                }
            }
            ImGui::EndTable();
        }
        ImGui::EndDisabled();
    }
    ImGui::EndChild();

    ImGui::TextWrapped("Changes apply on the next game start.");
    bool done = ImGui::Button("Done");
    target("mods.order-done");
    if (done || back_pressed_now())
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// ---- Catalogue ------------------------------------------------------------------------------------------------------

ModCategory row_category(const ModRow &row) {
    if (row.category == "fighters")
        return ModCategory::Fighters;
    if (row.category == "language")
        return ModCategory::Language;
    // Any other category lands here, so an entry of an unknown kind is still listed on the
    // Textures tab.
    return ModCategory::Textures;
}

// Draws the catalogue entries of one category, and is shared by all three tabs. Installing and
// refreshing only start jobs; the results show up through mod_view and mod_status on later frames.
void mod_catalogue(ModCategory category) {
    ImGui::SeparatorText("Browse mods");
    bool busy = mod_busy();
    ImGui::BeginDisabled(busy);
    if (ImGui::CollapsingHeader("Advanced catalogue options")) {
        bool testing = mod_prerelease();
        if (ImGui::Checkbox("Show testing versions (release candidates)", &testing)) {
            // The choice is set before the job starts, so that the job runs with it.
            mod_set_prerelease(testing);
            mod_start("status");
        }
        ui_target("mods.testing-versions");
    }
    if (ImGui::Button("Refresh catalogue"))
        mod_start("refresh");
    ui_target("mods.catalogue-refresh");
    ImGui::EndDisabled();
    // The Fighters tab draws its own Cancel button, progress and status before it calls this, so
    // they are left out for it.
    if (category != ModCategory::Fighters) {
        if (busy) {
            ImGui::SameLine();
            if (ImGui::Button("Cancel"))
                mod_cancel();
            ui_target("mods.cancel");
        }
        if (!mod_status().empty())
            ImGui::TextWrapped("%s", mod_status().c_str());
    }

    const ModView &view = mod_view();
    if (!view.catalogue.empty())
        ImGui::TextWrapped("%s", view.catalogue.c_str());
    bool shown = false;
    for (const ModRow &row : view.catalogue_mods) {
        if (row_category(row) != category)
            continue;
        shown = true;
        // "Install and enable" and "View in the mod store" recur for each entry; the mod's id
        // separates them.
        ImGui::PushID(row.id.c_str());
        ImGui::Separator();
        ImGui::TextWrapped("%s", row.name.c_str());
        if (!row.authors.empty())
            ImGui::TextWrapped("By %s", row.authors.c_str());
        if (!row.description.empty())
            ImGui::TextWrapped("%s", row.description.c_str());
        if (row.revoked)
            ImGui::TextWrapped("Installed version withdrawn from the catalogue. Disable it or choose a reviewed "
                               "replacement.");
        if (!row.installed.empty())
            ImGui::TextWrapped("Installed: %s", row.installed.c_str());
        // Decimal megabytes: 12500000 bytes show as 12.5 MB. An empty latest version means that
        // nothing suits this runtime and channel.
        if (!row.latest.empty())
            ImGui::TextWrapped("Available: %s / %.1f MB", row.latest.c_str(),
                               static_cast<double>(row.bytes) / 1000000.0);
        else
            ImGui::TextWrapped("No compatible version for this runtime and selected channel.");
        if (row.channel == "prerelease")
            ImGui::TextWrapped("Testing version: please report problems before the final release.");
        if (!row.load_after.empty())
            ImGui::TextWrapped("Suggested after: %s", row.load_after.c_str());

        bool installed = !row.installed.empty();
        // Available when no job runs, the entry is compatible, and it is either not installed or
        // has an update. An installed mod that is up to date shows a greyed "Update".
        ImGui::BeginDisabled(busy || !row.compatible || (installed && !row.update));
        // An update uses "install" and a new mod "install-enable", so updating does not ask for a
        // disabled mod to be switched on.
        if (ImGui::Button(installed ? "Update" : "Install and enable"))
            mod_job(installed ? "install" : "install-enable", row.id);
        ImGui::EndDisabled();
        target("mod.install." + row.id);
        if (!row.page.empty()) {
            ImGui::SameLine();
            if (ImGui::Button("View in the mod store"))
                open_path(row.page);
            target("mod.page." + row.id);
        }
        ImGui::PopID();
    }
    // Held back during a job, when the list may be empty only because it is still being fetched.
    if (!shown && !busy)
        ImGui::TextWrapped("No catalogue entries available for this category. Select Refresh catalogue to check "
                           "again.");

    ImGui::Separator();
    ImGui::TextWrapped("These mods are also listed on the project's community mod store. Install them here so the "
                       "launcher checks every file.");
    if (ImGui::Button("Open the community mod store"))
        open_path(mod_store_community);
    ui_target("mods.community");
}

// ---- Tabs -----------------------------------------------------------------------------------------------------------

void page_textures(ModCategory category) {
    // These three are shared by the Textures and Languages tabs, as both run this function. So the
    // status job and the automatic refresh are started once for the two of them together.
    static bool asked = false;
    static bool browse = false;
    static bool catalogue_started = false;
    if (!asked) {
        asked = true;
        mod_start("status");
    }
    refresh_packs();
    // Read on every frame and handed down, so that the table, the unavailable list and the Load
    // Order modal follow the same locks.
    Locks locks{olvane_settings_from_env("textures", "packs") != 0, olvane_settings_from_env("language", "pack") != 0,
                olvane_settings_from_env("textures", "enabled") != 0};

    if (ImGui::BeginTabBar("mod views",
                           ImGuiTabBarFlags_NoCloseWithMiddleMouseButton | ImGuiTabBarFlags_DrawSelectedOverline)) {
        // The tab item is closed at once and only sets browse; the content is drawn after the tab
        // bar has ended. If neither item is active in a frame, the earlier choice stays.
        bool installed = ImGui::BeginTabItem("Installed mods");
        ui_target("mods.installed");
        if (installed) {
            browse = false;
            ImGui::EndTabItem();
        }
        bool browsing = ImGui::BeginTabItem("Browse mods");
        ui_target("mods.browse");
        if (browsing) {
            browse = true;
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }

    // Started once per process; a refused start (a job still runs) is tried again next frame.
    if (browse && !catalogue_started && !mod_busy())
        catalogue_started = mod_start("refresh");
    // The catalogue shows the status line itself, beside its Cancel: drawn here too it would read twice.
    if (browse) {
        mod_catalogue(category);
        return;
    }
    if (!mod_status().empty())
        ImGui::TextWrapped("%s", mod_status().c_str());

    ImGui::SeparatorText("Installed mods");
    if (category == ModCategory::Textures) {
        if (ImGui::Button("Generate upscaled textures"))
            pc_app_setup_hd();
        ui_target("mods.setup-hd");
        ImGui::TextWrapped("Upscaled Original Textures are higher-resolution versions of the original textures, "
                           "generated from your game copy. Find downloadable texture packs and language mods in the "
                           "Browse mods tab.");
    }
    if (mod_recovery_needed()) {
        ImGui::TextWrapped("An interrupted installation needs recovery before Play. If recovery fails, files are "
                           "preserved in the data folder under mod-manager; see the status below.");
        ImGui::BeginDisabled(mod_busy());
        if (ImGui::Button("Retry recovery"))
            mod_start("recover");
        ImGui::EndDisabled();
        ui_target("mods.recover");
    }

    // Said only when a usable texture pack is selected but the global switch keeps it from
    // showing.
    if (packs_available() && olvane_settings_get("textures", "enabled", 0) == 0)
        ImGui::TextWrapped("Texture mods are globally off. Enable a mod below to turn them on.");
    if (locks.packs)
        ImGui::TextWrapped("Pack selection is set for this run by OLVANE_TEXTURE_PACKS.");
    if (locks.language)
        ImGui::TextWrapped("The language is set for this run by OLVANE_LANGUAGE_PACK.");
    if (locks.enabled)
        ImGui::TextWrapped("Texture mod activation is locked by a launch environment override.");

    if (ImGui::Button("Refresh local mods")) {
        // Both halves are read again: the folder itself, forced because the key does not change
        // when files do, and the mod manager's view through the status job.
        refresh_packs(true);
        mod_start("status");
    }
    ui_target("mods.local-refresh");
    ImGui::SameLine();
    if (ImGui::Button("Open Mods Folder"))
        open_path(g_pack_path);

    if (category == ModCategory::Textures) {
        if (ImGui::Button("Load Order..."))
            ImGui::OpenPopup("Load Order");
        ui_target("mods.order");
        ImGui::TextWrapped("Enable installed mods below. Load Order sets which mod wins when textures overlap.");
    } else {
        ImGui::TextWrapped("A language mod translates the game itself, sits beneath every texture mod, and only one "
                           "is on at a time; with none the game is in English.");
    }

    installed_table(category, locks);
    unavailable_selections(locks);
    if (g_packs.empty())
        ImGui::TextWrapped("No local packs found. Setup can generate Upscaled Original Textures from your own dump.");
    // Called on each frame, not just on the click, because a popup has to be submitted for as long
    // as it is open.
    if (category == ModCategory::Textures)
        load_order_modal(locks.packs);
    if (!g_pack_status.empty())
        ImGui::TextWrapped("%s", g_pack_status.c_str());

    bool advanced = ImGui::CollapsingHeader("Advanced mods");
    ui_target("mods.advanced");
    if (advanced && category == ModCategory::Textures) {
        setting_widget(olvane_settings_find("textures", "enabled"));
        OlvaneSetting *cache = olvane_settings_find("textures", "cache_mb");
        setting_widget(cache);
        // The setting can be null when it is not found, so it is tested before its help text is
        // read.
        if (cache && cache->help)
            ImGui::TextWrapped("%s", cache->help);
        setting_widget(olvane_settings_find("textures", "packs"));
    }
}

// Draws a box that takes clicks for the file chooser and shows which archive is ready. An
// invisible button supplies the input and the draw list paints over its area. It only reads zip; a
// chosen file reaches page_fighters through archive_take.
void fighter_zone(const char *zip, bool busy) {
    // InvisibleButton does not accept a zero size, so the width never falls below 50.
    float width = std::max(50.0f, ImGui::GetContentRegionAvail().x);
    float height = 4 * ImGui::GetFontSize();
    if (ImGui::InvisibleButton("fighter zip zone", ImVec2(width, height)))
        archive_choose();
    ui_target("mods.fighters.zone");
    bool hot = ImGui::IsItemHovered() && !busy;
    // Taken before anything else is submitted, as these calls describe the last item.
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImDrawList *draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, hot ? IM_COL32(70, 62, 45, 255) : IM_COL32(40, 36, 30, 255), 6);
    draw->AddRect(min, max, hot ? IM_COL32(235, 190, 90, 255) : IM_COL32(150, 130, 90, 255), 6, 0, 2);

    std::string path = zip;
    // Both separators are searched for, so "C:\mods\pack.zip" and "mods/pack.zip" both show
    // "pack.zip". A name without a separator is shown whole.
    std::size_t cut = path.find_last_of("/\\");
    std::string first = path.empty()               ? "Drop a Fighter ZIP here"
                        : cut == std::string::npos ? path
                                                   : path.substr(cut + 1);
    const char *second = path.empty() ? "or click here to browse for it"
                                      : "Ready. Press Install or update from ZIP, or click here to pick another file.";
    // The two lines sit around the centre: the first ends 2 pixels above it and the second starts
    // 4 below. Each is centred by its own width.
    float middle = (min.y + max.y) * 0.5f;
    ImVec2 a = ImGui::CalcTextSize(first.c_str());
    ImVec2 b = ImGui::CalcTextSize(second);
    // Rendered as UI text rather than plain draw-list text, so it takes part in text capture like any label.
    ImGui::RenderText(ImVec2(min.x + (width - a.x) * 0.5f, middle - 2 - a.y), first.c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    ImGui::RenderText(ImVec2(min.x + (width - b.x) * 0.5f, middle + 4), second);
    ImGui::PopStyleColor();
}

void page_fighters() {
    // The one path that the drop zone, the text field and the install button share. It is static
    // so that it outlasts the frame.
    static char zip[2048] = {0};
    // Whether a job was running at the end of the previous call; comparing it with busy shows the
    // moment a job ends.
    static bool was_running = false;

    bool busy = mod_busy();
    // A finished local install empties the line; a failed one keeps the path for another try.
    if (was_running && !busy && !mod_failed() && mod_command() == "install-local")
        zip[0] = '\0';

    ImGui::SeparatorText("Fighter Mod Support");
    ImGui::TextWrapped("Enable one or more fighter packs. Every fighter in a pack is enabled together. Changes apply "
                       "on Play; disabling a pack keeps its saved progress.");
    std::string handed;
    // A path that does not fit with its terminator is left out, not cut, since a shortened path
    // would name another file. The earlier path then stays.
    if (archive_take(handed) && handed.size() < sizeof zip)
        std::snprintf(zip, sizeof zip, "%s", handed.c_str());

    ImGui::BeginDisabled(busy);
    fighter_zone(zip, busy);
    if (ImGui::Button("Browse for ZIP..."))
        archive_choose();
    ui_target("mods.fighters.browse");
    ImGui::SameLine();
    // Adds to the outer disabled state: the button needs both a path and an idle mod manager.
    ImGui::BeginDisabled(zip[0] == '\0');
    if (ImGui::Button("Install or update from ZIP"))
        mod_job("install-local", zip);
    ImGui::EndDisabled();
    ui_target("mods.fighters.import");
    ImGui::SameLine();
    if (ImGui::Button("Refresh Fighter packs"))
        mod_start("status");
    ui_target("mods.fighters.refresh");
    ImGui::EndDisabled();

    const std::string &status = mod_status();
    if (busy) {
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            mod_cancel();
        ui_target("mods.cancel");
        float fraction = mod_fraction();
        int elapsed = mod_elapsed();
        char overlay[64];
        ImVec2 bar(-FLT_MIN, 1.6f * ImGui::GetFontSize());
        // A negative fraction means that the progress is not known. Otherwise 0.42 after 75
        // seconds reads "42%   1:15".
        if (fraction >= 0) {
            std::snprintf(overlay, sizeof overlay, "%d%%   %d:%02d", static_cast<int>(fraction * 100), elapsed / 60,
                          elapsed % 60);
            ImGui::ProgressBar(fraction, bar, overlay);
        } else {
            std::snprintf(overlay, sizeof overlay, "%d:%02d", elapsed / 60, elapsed % 60);
            // ImGui animates a bar without a known end for a negative fraction; the running time
            // moves it along.
            ImGui::ProgressBar(-1.0f * static_cast<float>(ImGui::GetTime()), bar, overlay);
        }
        ui_target("mods.fighters.progress");
        if (!status.empty())
            ImGui::TextWrapped("%s", status.c_str());
        if (fraction < 0 && mod_command() == "install-local")
            wrapped_disabled("A large pack can take a few minutes to prepare. The bar keeps moving while it works; "
                             "Cancel keeps what was installed before.");
    } else if (!status.empty()) {
        // After the job the status stays on screen, reddish for a failure and greenish otherwise.
        wrapped_colored(mod_failed() ? ImVec4(1.0f, 0.5f, 0.45f, 1) : ImVec4(0.55f, 0.88f, 0.55f, 1), status.c_str());
    }

    bool typing = ImGui::CollapsingHeader("Type or paste a file path instead");
    ui_target("mods.fighters.path");
    if (typing) {
        // Locked during a job so that the path stays as it was for another try if the job fails.
        ImGui::BeginDisabled(busy);
        ImGui::InputText("Fighter ZIP file", zip, sizeof zip);
        ui_target("mods.fighters.archive");
        ImGui::EndDisabled();
    }

    bool any = false;
    for (const auto &entry : mod_view().installed) {
        const std::string &key = entry.first;
        const ManagedMod &mod = entry.second;
        // The installed map holds managed mods of all kinds; the key is the one that the jobs
        // below are given.
        if (mod.category != "fighters")
            continue;
        any = true;
        ImGui::Separator();
        ImGui::PushID(key.c_str());
        ImGui::BeginDisabled(busy);
        // A copy for the checkbox to change. The tick only starts a job, so the box goes on
        // showing mod.enabled until the view reports the new state.
        bool on = mod.enabled;
        if (ImGui::Checkbox((mod.name + "##enabled").c_str(), &on))
            mod_job(on ? "fighter-enable" : "fighter-disable", key);
        target("mods.fighters.enable." + key);
        ImGui::Text("%s  |  %u fighter%s", mod.version.c_str(), static_cast<unsigned>(mod.fighters),
                    mod.fighters == 1 ? "" : "s");
        if (mod.rollback) {
            if (ImGui::Button("Restore previous version"))
                mod_job("rollback", key);
            target("mods.fighters.rollback." + key);
        }
        // An enabled pack cannot be removed; the line below the button says why.
        ImGui::BeginDisabled(mod.enabled);
        if (ImGui::Button("Remove pack"))
            mod_job("remove", key);
        ImGui::EndDisabled();
        target("mods.fighters.remove." + key);
        if (mod.enabled)
            ImGui::TextWrapped("Disable this pack before removing it.");
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    if (!any)
        ImGui::TextWrapped("No Fighter packs installed. Import a Fighter Mod Support ZIP above.");
    mod_catalogue(ModCategory::Fighters);
    // Taken after this frame's buttons: a job started now and over before the next frame still counts as run.
    was_running = mod_busy();
}

} // namespace

void page_mods() {
    static bool asked = false;
    if (!asked) {
        asked = true;
        mod_start("status");
    }
    // When this is false the bar is not drawn, and EndTabBar must not be called.
    if (!ImGui::BeginTabBar("Mod categories"))
        return;
    // Each tab name is given right after BeginTabItem, before the page adds widgets of its own.
    // EndTabItem is called only for the tab that is open, and only that tab's page runs in a
    // frame.
    bool textures = ImGui::BeginTabItem("Textures");
    ui_target("mods.textures.tab");
    if (textures) {
        page_textures(ModCategory::Textures);
        ImGui::EndTabItem();
    }
    bool languages = ImGui::BeginTabItem("Languages");
    ui_target("mods.languages.tab");
    if (languages) {
        page_textures(ModCategory::Language);
        ImGui::EndTabItem();
    }
    bool fighters = ImGui::BeginTabItem("Fighters");
    ui_target("mods.fighters.tab");
    if (fighters) {
        page_fighters();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

} // namespace pcui
