// The game's fighter table ("game/fighter.xml") as the list the Story hero picker offers. The file is searched
// for exact tags, not parsed as XML: it is the game's own table, written one way.
#include "pc_mods.h"

#include "app_os.h"

#include <algorithm>

namespace pcui {
namespace {

constexpr std::size_t k_roster_max = 512;
// The game's fighter table is a few hundred kilobytes; a file past this is not the game's.
constexpr size_t k_roster_file_max = 16u * 1024u * 1024u;

// The trimmed text between "<tag>" and the first "</tag>" after it; "" when either is missing.
std::string field(const std::string &fighter, const std::string &tag) {
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    std::size_t start = fighter.find(open);
    if (start == std::string::npos)
        return std::string();
    start += open.size();
    std::size_t end = fighter.find(close, start);
    if (end == std::string::npos)
        return std::string();
    return trim(fighter.substr(start, end - start));
}

bool fighter_number(const std::string &text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<Fighter> roster(const std::string &text) {
    static const std::string open = "<fighter>";
    static const std::string close = "</fighter>";
    std::vector<Fighter> fighters;
    std::size_t at = 0;
    while (fighters.size() < k_roster_max) {
        std::size_t start = text.find(open, at);
        if (start == std::string::npos)
            break;
        std::size_t end = text.find(close, start + open.size());
        if (end == std::string::npos)
            break;
        const std::string entry = text.substr(start, end - start);
        at = end + close.size();

        std::string number = field(entry, "ID");
        if (!fighter_number(number))
            continue;
        std::string name = field(entry, "name");
        // The created hero's style templates sit in the table as fighters named "CP ...".
        if (name.compare(0, 3, "CP ") == 0)
            continue;
        std::string shown = field(entry, "dispname");
        if (shown.empty())
            shown = name;
        if (shown.empty())
            continue;

        Fighter fighter;
        fighter.id = std::stoi(number);
        fighter.name = shown;
        fighters.push_back(fighter);
    }
    std::stable_sort(fighters.begin(), fighters.end(),
                     [](const Fighter &a, const Fighter &b) { return a.name < b.name; });
    return fighters;
}

std::vector<Fighter> read_roster_file() {
    std::string text;
    if (!app::os::read_whole("game/fighter.xml", k_roster_file_max, &text))
        return {};
    return roster(text);
}

} // namespace pcui
