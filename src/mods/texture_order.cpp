// The texture load order: the [textures] packs text (first loaded first, the last one wins), its rows highest
// priority first, moving a row, and which pack's textures a later pack overrides.
//
//   List text    split_packs, selected_packs
//   Rows         priority_groups, move_priority
//   Conflicts    pack_texture_ids, pack_conflicts
#include "pc_mods.h"

#include <algorithm>

#include "ascii_case.h"
#include "mod_inventory_lines.h"

namespace pcui {
namespace {

constexpr std::size_t k_id_lines = 131072;
constexpr std::size_t k_id_line_max = 2048;
constexpr std::size_t k_ids_max = 65536;

bool in_order(const Pack &pack) { return pack.selected && !pack.language && !pack.fighter; }

std::vector<std::size_t> active_positions(const std::vector<Pack> &packs) {
    std::vector<std::size_t> active;
    for (std::size_t i = 0; i < packs.size(); ++i)
        if (in_order(packs[i]))
            active.push_back(i);
    return active;
}

bool hex_id(const std::string &key) {
    return key.size() == 64 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

} // namespace

// ---- List text ------------------------------------------------------------------------------------------------------

std::vector<std::string> split_packs(const std::string &text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t cut = text.find(';', start);
        if (cut == std::string::npos)
            cut = text.size();
        std::string name = trim(text.substr(start, cut - start));
        start = cut + 1;
        if (name.empty())
            continue;
        // The game gives a repeated name the place of its last mention.
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        names.push_back(name);
    }
    return names;
}

std::string selected_packs(const std::vector<Pack> &packs) {
    std::string text;
    for (const Pack &pack : packs) {
        if (!in_order(pack))
            continue;
        if (!text.empty())
            text += ';';
        text += pack.name;
    }
    return text;
}

// ---- Rows -----------------------------------------------------------------------------------------------------------

std::vector<ModGroup> priority_groups(const std::vector<Pack> &packs, const std::vector<ModGroup> &groups) {
    std::vector<ModGroup> rows;
    std::vector<std::size_t> active = active_positions(packs);
    while (!active.empty()) {
        std::size_t top = active.back();
        auto holder = std::find_if(groups.begin(), groups.end(), [top](const ModGroup &g) {
            return std::find(g.members.begin(), g.members.end(), top) != g.members.end();
        });
        ModGroup row;
        if (holder != groups.end()) {
            row = *holder;
        } else {
            // Groups made from another list: the pack still gets its own row rather than vanishing.
            row.id = row.name = packs[top].name;
            row.members = {top};
        }
        bool whole = row.members.size() <= active.size() &&
                     std::equal(row.members.begin(), row.members.end(), active.end() - row.members.size());
        if (!whole) {
            row.members = {top};
            row.id = packs[top].name;
            if (row.builtin)
                row.name +=
                    packs[top].name.find("-opacity") != std::string::npos ? " (transparency)" : " (material channels)";
        }
        active.resize(active.size() - row.members.size());
        rows.push_back(row);
    }
    return rows;
}

bool move_priority(std::vector<Pack> &packs, const std::vector<ModGroup> &groups, std::size_t row, Toward toward) {
    std::vector<ModGroup> rows = priority_groups(packs, groups);
    if (row >= rows.size())
        return false;
    if (toward == Toward::Higher && row == 0)
        return false;
    if (toward == Toward::Lower && row + 1 == rows.size())
        return false;
    std::swap(rows[row], rows[toward == Toward::Higher ? row - 1 : row + 1]);

    std::vector<std::size_t> order;
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        order.insert(order.end(), r->members.begin(), r->members.end());

    // Only the selected texture packs trade places; every other pack keeps its own.
    const std::vector<Pack> before = packs;
    std::size_t next = 0;
    for (std::size_t i = 0; i < before.size() && next < order.size(); ++i)
        if (in_order(before[i]))
            packs[i] = before[order[next++]];
    return true;
}

// ---- Conflicts ------------------------------------------------------------------------------------------------------

std::set<std::string> pack_texture_ids(const std::filesystem::path &folder) {
    std::set<std::string> ids;
    PackFile in;
    if (!open_pack_file(folder / "manifest.ini", in))
        return ids;
    std::string line, section, key, value;
    for (std::size_t n = 0; n < k_id_lines && ids.size() < k_ids_max; ++n) {
        if (next_line(in, line, k_id_line_max) != LineRead::Line)
            break;
        line = trim(line);
        if (!line.empty() && line[0] == '[') {
            section = line;
            continue;
        }
        if (section != "[textures]" || !split_key(line, key, value) || !hex_id(key))
            continue;
        ids.insert(app::ascii_lowered(key));
    }
    return ids;
}

std::map<std::string, std::string> pack_conflicts(const std::filesystem::path &mods, const std::vector<Pack> &packs) {
    std::map<std::string, std::set<std::string>> own;
    std::map<std::string, std::string> owner; // texture id -> the pack of highest priority that holds it
    for (const Pack &pack : packs) {
        if (!in_order(pack) || !pack.problem.empty())
            continue;
        std::set<std::string> ids = pack_texture_ids(mods / std::filesystem::u8path(pack.name));
        for (const std::string &id : ids)
            owner[id] = pack.name;
        own[pack.name] = std::move(ids);
    }

    std::map<std::string, std::string> conflicts;
    for (const auto &entry : own) {
        std::map<std::string, std::size_t> by;
        for (const std::string &id : entry.second) {
            const std::string &winner = owner[id];
            if (winner != entry.first)
                ++by[winner];
        }
        std::string text;
        for (const auto &count : by) {
            if (!text.empty())
                text += "; ";
            text += std::to_string(count.second) + " texture(s) overridden by " + count.first;
        }
        conflicts[entry.first] = text;
    }
    return conflicts;
}

} // namespace pcui
