// Switching mods of the inventory on and off as the Mods page does: a whole group at once, one language at a time.
#include "pc_mods.h"

namespace pcui {

void select_mod(std::vector<Pack> &packs, const ModGroup &group, bool selected) {
    if (group.members.empty())
        return;
    std::size_t first = group.members.front();
    if (selected && first < packs.size() && packs[first].language)
        for (Pack &pack : packs)
            if (pack.language)
                pack.selected = false;
    for (std::size_t i : group.members)
        if (i < packs.size())
            packs[i].selected = selected;
}

std::string selected_language(const std::vector<Pack> &packs) {
    for (const Pack &pack : packs)
        if (pack.language && pack.selected)
            return pack.name;
    return std::string();
}

} // namespace pcui
