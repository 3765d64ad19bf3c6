// The installed-mod inventory: which folders of the mods folder are texture packs, language mods or fighter packs,
// which of them are chosen, what is wrong with each, and which belong to one generated upscaled-texture set.
//
//   Text rules       path_utf8, trim, pack_name
//   Header checks    manifest_problem, language_problem
//   Inventory        the chosen names, the folder listing, classification
//   Generated packs  builder.json's exact shape, hd_recipe, mod_groups
#include "pc_mods.h"

#include <algorithm>
#include <system_error>

#include "ascii_case.h"
#include "mod_inventory_lines.h"
#include "paths.h"

namespace pcui {
namespace {

// Bounds on what is read from a pack's files: header lines per file, length of a line, bytes kept
// of a title, and size of builder.json.
constexpr std::size_t k_header_lines = 128;
constexpr std::size_t k_header_line_max = 2048;
constexpr std::size_t k_title_max = 96;
constexpr std::size_t k_builder_max = 4096;

const char k_bom[] = "\xEF\xBB\xBF";

// The name is UTF-8, which u8path converts to the platform's own form. Callers test pack_name
// first, so it holds no slash and is not "..", and the result is a direct child of mods.
std::filesystem::path pack_folder(const std::filesystem::path &mods, const std::string &name) {
    return mods / std::filesystem::u8path(name);
}

// symlink_status does not follow links, so a link whose target is gone still counts as present. An
// entry that cannot be examined counts as absent.
bool holds(const std::filesystem::path &folder, const char *entry) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(folder / entry, ec));
}

// A header line as both checks see it: without a leading byte-order mark, trimmed; "" for a comment.
std::string header_line(std::string line) {
    // The mark must go before trim, which does not treat its bytes as blanks and would leave any
    // spaces behind it. A line shorter than three bytes simply compares unequal.
    if (line.compare(0, 3, k_bom) == 0)
        line.erase(0, 3);
    line = trim(line);
    if (!line.empty() && (line[0] == ';' || line[0] == '#'))
        return std::string();
    return line;
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// ---- builder.json ---------------------------------------------------------------------------------------------------

// A cursor over builder.json's text that accepts only the one shape the generator writes.
struct Shape {
    // Held by reference, so the text must outlive the cursor. `at` moves only past characters that
    // were matched and so never exceeds the size, which the compare in literal() needs: it throws
    // for a start beyond the end.
    const std::string &text;
    std::size_t at = 0;

    void space() {
        while (at < text.size()) {
            char c = text[at];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
                break;
            ++at;
        }
    }
    bool literal(const char *word) {
        std::size_t n = std::char_traits<char>::length(word);
        if (text.compare(at, n, word) != 0)
            return false;
        at += n;
        return true;
    }
    // A quoted text without escapes.
    bool string(std::string &out) {
        if (at >= text.size() || text[at] != '"')
            return false;
        std::size_t end = text.find('"', at + 1);
        if (end == std::string::npos)
            return false;
        out = text.substr(at + 1, end - at - 1);
        // The search above stops at the first quote, even an escaped one: "a\"b" would end after
        // the backslash. Refusing any backslash keeps such a cut text from being accepted.
        if (out.find('\\') != std::string::npos)
            return false;
        at = end + 1;
        return true;
    }
    // `"name"` `:` then the value's start, white space allowed around each.
    bool member(const char *name) {
        space();
        std::string got;
        if (!string(got) || got != name)
            return false;
        space();
        if (!literal(":"))
            return false;
        space();
        return true;
    }
    bool comma() {
        space();
        return literal(",");
    }
};

// The recipe id and the policy of a builder.json text, when it has exactly the generator's shape.
bool builder_shape(const std::string &text, std::string &recipe, std::string &policy) {
    // Members must come in this fixed order. recipe and policy may already be written when a later
    // test fails, so they count only when the result is true.
    Shape s{text};
    if (!s.literal("{"))
        return false;
    std::string value;
    // The comma also ends the number: "10" matches the literal 1 and then fails on the 0.
    if (!s.member("schema") || !s.literal("1") || !s.comma())
        return false;
    if (!s.member("product") || !s.string(value) || value != "VantorVeriluneHD" || !s.comma())
        return false;
    if (!s.member("recipe_id") || !s.string(recipe) || !s.comma())
        return false;
    // The fixed length also lets hd_recipe take the first 12 characters without a check of its
    // own.
    if (recipe.size() != 64 || !std::all_of(recipe.begin(), recipe.end(), is_lower_hex))
        return false;
    if (!s.member("png_mips") || !s.string(policy))
        return false;
    if (policy != "opacity" && policy != "channels")
        return false;
    s.space();
    if (!s.literal("}"))
        return false;
    // White space may follow the closing brace, but any other text after it refuses the file.
    s.space();
    return s.at == text.size();
}

// The first png_mips of the [pack] section within the first lines of a generated pack's manifest.
bool manifest_policy(const std::filesystem::path &folder, std::string &policy) {
    PackFile in;
    if (!open_pack_file(folder / "manifest.ini", in))
        return false;
    std::string line, section, key, value;
    for (std::size_t n = 0; n < k_header_lines; ++n) {
        // End of file and an overlong line both mean no policy, and hd_recipe then treats the pack
        // as an ordinary one.
        if (next_line(in, line, k_header_line_max) != LineRead::Line)
            return false;
        line = trim(line);
        if (!line.empty() && line[0] == '[') {
            section = line;
            continue;
        }
        if (section == "[pack]" && split_key(line, key, value) && key == "png_mips") {
            policy = value;
            return true;
        }
    }
    return false;
}

} // namespace

// ---- Text rules -----------------------------------------------------------------------------------------------------

std::string path_utf8(const std::filesystem::path &path) { return app::text_of(path); }

std::string trim(const std::string &text) {
    // The carriage return is in the set so that lines ending in CR LF compare like plain ones.
    // Blanks inside the text stay.
    const char *blank = " \t\r\n";
    std::size_t first = text.find_first_not_of(blank);
    if (first == std::string::npos)
        return std::string();
    std::size_t last = text.find_last_not_of(blank);
    return text.substr(first, last - first + 1);
}

bool pack_name(const std::string &text) {
    if (text.empty() || text.front() == '-' || text.back() == '.')
        return false;
    for (unsigned char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok)
            return false;
    }
    // Windows opens the device for these names in every folder, whatever extension follows.
    std::string stem = text.substr(0, text.find('.'));
    // The part before the first dot is compared without regard to case, so "nul.tar.gz" is refused
    // while "null" passes.
    for (const char *device : {"CON", "PRN", "AUX", "NUL"})
        if (app::same_ignoring_case(stem, device))
            return false;
    // The length test comes first, so stem[3] exists. "com1.old" is refused; "COM10" has five
    // characters and passes.
    if (stem.size() == 4 && (app::starts_ignoring_case(stem, "COM") || app::starts_ignoring_case(stem, "LPT")) &&
        stem[3] >= '0' && stem[3] <= '9')
        return false;
    return true;
}

std::string absolute_path_text(const std::string &path) {
    if (path.empty())
        return path;
    // An absolute path comes back with its text unchanged and a relative one is joined to the
    // working directory. An empty result means no path was given or it could not be converted.
    std::filesystem::path given = app::path_of(path);
    if (given.empty())
        return std::string();
    if (given.is_absolute())
        return path;
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(given, ec);
    return ec ? std::string() : path_utf8(whole);
}

// ---- Header checks --------------------------------------------------------------------------------------------------

std::string manifest_problem(const std::filesystem::path &folder) {
    // Returns "" when the header is acceptable, otherwise the text to show as the pack's problem.
    PackFile in;
    if (!open_pack_file(folder / "manifest.ini", in))
        return "Missing manifest.ini";
    bool schema = false;
    std::string raw, section, key, value;
    for (std::size_t n = 0; n < k_header_lines; ++n) {
        LineRead got = next_line(in, raw, k_header_line_max);
        if (got == LineRead::End)
            break;
        if (got == LineRead::TooLong)
            return "Manifest header line too long";
        std::string line = header_line(raw);
        if (line.empty())
            continue;
        if (line[0] == '[') {
            section = line;
            // Past the header: the texture list after [pack] may be long, and is not this check's business.
            if (schema && section != "[pack]")
                break;
            continue;
        }
        // The last schema line read decides: "1" followed by "2" is reported as unsupported.
        if (section == "[pack]" && split_key(line, key, value) && key == "schema")
            schema = value == "1";
    }
    return schema ? std::string() : "Unsupported manifest schema (expected 1)";
}

// The title is written as soon as a name is read, so it can be set even when a problem is
// returned; without a name it keeps the caller's value.
std::string language_problem(const std::filesystem::path &folder, std::string &title) {
    PackFile in;
    if (!open_pack_file(folder / "language.ini", in))
        return "Missing language.ini";
    bool schema = false;
    std::string raw, section, key, value;
    for (std::size_t n = 0; n < k_header_lines; ++n) {
        LineRead got = next_line(in, raw, k_header_line_max);
        if (got == LineRead::End)
            break;
        if (got == LineRead::TooLong)
            return "language.ini header line too long";
        std::string line = header_line(raw);
        if (line.empty())
            continue;
        if (line[0] == '[') {
            // The next section header ends the search whether or not a schema was seen, unlike in
            // manifest_problem.
            if (section == "[language]")
                break;
            section = line;
            continue;
        }
        if (section != "[language]" || !split_key(line, key, value))
            continue;
        if (key == "schema")
            schema = value == "1";
        else if (key == "name")
            title = value.substr(0, k_title_max);
    }
    return schema ? std::string() : "Unsupported language.ini schema (expected 1)";
}

// ---- Inventory ------------------------------------------------------------------------------------------------------

std::vector<Pack> inventory(const std::filesystem::path &mods, const std::string &packs, const std::string &language) {
    std::string chosen_language = trim(language);
    std::vector<Pack> list;
    auto known = [&list](const std::string &name) {
        return std::any_of(list.begin(), list.end(), [&name](const Pack &p) { return p.name == name; });
    };

    // Chosen packs come first, in the order split_packs gives, then the chosen language, then the
    // remaining folders by name. Chosen names are listed even without a folder, so that they can
    // be reported as not installed.
    for (const std::string &name : split_packs(packs)) {
        Pack pack;
        pack.name = name;
        pack.selected = true;
        list.push_back(pack);
    }
    if (!chosen_language.empty() && !known(chosen_language)) {
        Pack pack;
        pack.name = chosen_language;
        pack.selected = true;
        pack.language = true;
        list.push_back(pack);
    }

    // Whatever could be listed before a failure is used; a name without UTF-8 form is left out, since no such
    // name could ever pass pack_name.
    std::vector<std::string> found;
    std::error_code ec;
    // No mods folder at all (no data folder): a relative name must not find folders in the working directory.
    if (mods.empty())
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    std::filesystem::directory_iterator it;
    if (!ec)
        it = std::filesystem::directory_iterator(mods, ec);
    const std::filesystem::directory_iterator end;
    while (!ec && it != end) {
        // A separate error code, so an entry that cannot be examined is skipped without ending the
        // listing; only a failure in opening or advancing the iterator sets ec and stops the loop.
        std::error_code kind;
        if (it->is_directory(kind)) {
            std::string name = path_utf8(it->path().filename());
            if (!name.empty())
                found.push_back(name);
        }
        it.increment(ec);
    }
    // Directory iteration has no defined order. Sorting by bytes makes the list repeatable and
    // puts upper case before lower case.
    std::sort(found.begin(), found.end());
    for (const std::string &name : found) {
        if (known(name))
            continue;
        Pack pack;
        pack.name = name;
        list.push_back(pack);
    }

    // The first match decides: bad name, missing folder, fighter pack, language mod, and otherwise
    // texture pack. The name is tested before it becomes part of a path.
    for (Pack &pack : list) {
        if (!pack_name(pack.name)) {
            pack.problem = "Invalid pack folder name";
            continue;
        }
        std::filesystem::path folder = pack_folder(mods, pack.name);
        std::error_code dir;
        if (mods.empty() || !std::filesystem::is_directory(folder, dir)) {
            pack.problem = "Not installed";
            continue;
        }
        if (holds(folder, "fighters.json")) {
            pack.fighter = true;
            // A fighter pack is never shown as chosen here, even when its name is among the chosen
            // packs.
            pack.selected = false;
            continue;
        }
        if (holds(folder, "language.ini")) {
            pack.language = true;
            // Being named in packs does not select a language mod: with packs "fr" and language
            // "de", the language folder "fr" ends up unselected.
            pack.selected = pack.name == chosen_language;
            pack.problem = language_problem(folder, pack.title);
            // Images are optional in a language mod, so a missing manifest.ini is no problem, but
            // one that is present must pass the same check as a texture pack's.
            if (pack.problem.empty() && holds(folder, "manifest.ini")) {
                std::string images = manifest_problem(folder);
                if (!images.empty())
                    pack.problem = "Its images: " + images;
            }
            continue;
        }
        pack.problem = manifest_problem(folder);
    }
    return list;
}

// ---- Generated packs ------------------------------------------------------------------------------------------------

std::string hd_recipe(const std::filesystem::path &mods, const Pack &pack) {
    // A recipe is returned only when builder.json, the folder name and manifest.ini agree; any
    // mismatch gives "", which makes the pack an ordinary one.
    if (!pack.problem.empty() || !pack_name(pack.name))
        return std::string();
    std::filesystem::path folder = pack_folder(mods, pack.name);

    std::string text;
    if (!app::os::read_whole(folder / "builder.json", k_builder_max, &text))
        return std::string();

    std::string recipe, policy;
    if (!builder_shape(text, recipe, policy))
        return std::string();
    // A recipe starting 0123456789ab with policy opacity needs a folder name ending in
    // "0123456789ab-opacity". A renamed or copied folder therefore loses its place in the set.
    if (pack.name != "verilune-hd-" + recipe.substr(0, 12) + "-" + policy)
        return std::string();

    std::string stated;
    if (!manifest_policy(folder, stated) || stated != policy)
        return std::string();
    return recipe;
}

// Members are indices into packs, so the groups hold only while that list keeps its order. Groups
// follow the order of their first members.
std::vector<ModGroup> mod_groups(const std::filesystem::path &mods, const std::vector<Pack> &packs) {
    std::vector<ModGroup> groups;
    for (std::size_t i = 0; i < packs.size(); ++i) {
        std::string recipe = hd_recipe(mods, packs[i]);
        // The id leaves out the policy, so the "opacity" and "channels" packs of one recipe fall
        // into one group. Finding the recipe reads the pack's files on each call.
        std::string id = recipe.empty() ? packs[i].name : "olvane-hd-" + recipe;
        auto same = std::find_if(groups.begin(), groups.end(), [&id](const ModGroup &g) { return g.id == id; });
        if (same != groups.end()) {
            same->members.push_back(i);
            continue;
        }
        ModGroup group;
        group.id = id;
        group.name = recipe.empty() ? packs[i].name : "Upscaled Original Textures";
        group.members.push_back(i);
        group.builtin = !recipe.empty();
        groups.push_back(group);
    }
    return groups;
}

} // namespace pcui
