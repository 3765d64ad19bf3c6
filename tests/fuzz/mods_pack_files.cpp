// Feeds arbitrary bytes to every reader of a mod folder at once: the same bytes stand as manifest.ini,
// language.ini and builder.json of a folder named like a generated pack and of a language mod, and as the chosen
// pack list. Checks that every answer stays within what the pages can show.
#include "pc_mods.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void put(const fs::path &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool known_problem(const std::string &p) {
    static const std::set<std::string> texts = {"",
                                                "Invalid pack folder name",
                                                "Not installed",
                                                "Missing manifest.ini",
                                                "Manifest header line too long",
                                                "Unsupported manifest schema (expected 1)",
                                                "Missing language.ini",
                                                "language.ini header line too long",
                                                "Unsupported language.ini schema (expected 1)",
                                                "Its images: Missing manifest.ini",
                                                "Its images: Manifest header line too long",
                                                "Its images: Unsupported manifest schema (expected 1)"};
    return texts.count(p) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const fs::path mods = fs::temp_directory_path() / ("olvane-fuzz-mods-" + std::to_string(getpid()));
    static const std::string generated = "verilune-hd-0123456789ab-opacity";
    static bool made = false;
    if (!made) {
        fs::create_directories(mods / generated);
        fs::create_directories(mods / "lang");
        made = true;
    }
    std::string bytes(reinterpret_cast<const char *>(data), size);
    for (const char *name : {"manifest.ini", "builder.json"})
        put(mods / generated / name, bytes);
    put(mods / "lang" / "language.ini", bytes);
    put(mods / "lang" / "manifest.ini", bytes);

    std::string title;
    pcui::language_problem(mods / "lang", title);
    if (title.size() > 96)
        std::abort();
    for (const std::string &id : pcui::pack_texture_ids(mods / generated)) {
        if (id.size() != 64)
            std::abort();
        for (char c : id)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                std::abort();
    }

    std::vector<pcui::Pack> packs = pcui::inventory(mods, bytes + ";" + generated, bytes);
    std::set<std::string> seen;
    for (const pcui::Pack &p : packs) {
        if (!seen.insert(p.name).second)
            std::abort();
        if (!known_problem(p.problem))
            std::abort();
        if (p.fighter && p.selected)
            std::abort();
    }
    std::vector<pcui::ModGroup> groups = pcui::mod_groups(mods, packs);
    std::size_t members = 0;
    for (const pcui::ModGroup &g : groups) {
        members += g.members.size();
        std::string recipe = g.builtin ? g.id.substr(10) : std::string();
        if (g.builtin && recipe.size() != 64)
            std::abort();
    }
    if (members != packs.size())
        std::abort();
    std::vector<pcui::ModGroup> rows = pcui::priority_groups(packs, groups);
    // A few moves are enough: each one redoes the whole order, which is slow for the thousands of names a fuzzed
    // list holds and a stored one (1023 characters) cannot.
    for (std::size_t r = 0; r < rows.size() && r < 4; ++r)
        pcui::move_priority(packs, groups, r, pcui::Toward::Lower);
    if (!rows.empty())
        pcui::move_priority(packs, groups, rows.size() - 1, pcui::Toward::Higher);
    pcui::pack_conflicts(mods, packs);
    pcui::split_packs(bytes);
    return 0;
}
