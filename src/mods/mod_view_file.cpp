// The text rules of the mod manager's small INI files (view.ini, progress.ini), the rule for mod page addresses,
// and the view that view.ini's sections describe. No file access here: the readers hand over bytes.
#include "mod_jobs.h"

#include <limits>

namespace pcui {
namespace {

// Lines past this count are ignored and the earlier ones kept, unlike an overlong line, which
// discards the whole result.
constexpr size_t k_max_lines = 100000;
constexpr size_t k_max_line = 8192;

std::string value_of(const std::map<std::string, std::string> &keys, const char *key) {
    auto found = keys.find(key);
    return found == keys.end() ? std::string() : found->second;
}

// Spelled out as ASCII ranges so the answer does not depend on the locale, as isalnum would.
bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool starts_with(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

std::string ini_value(const IniSections &sections, const std::string &section, const char *key) {
    auto s = sections.find(section);
    if (s == sections.end())
        return {};
    return value_of(s->second, key);
}

// Tests for overflow before multiplying. With limit 255, "256" reaches value 25 and digit 6; (255
// - 6) / 10 is 24, so it returns 255. The limit must be at least 9, because limit - digit is
// unsigned and would wrap.
uint64_t leading_decimal(const std::string &text, uint64_t limit) {
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (limit - digit) / 10)
            return limit;
        value = value * 10 + digit;
    }
    return value;
}

// Keys and values are kept byte for byte, with no trimming, so "a = 1" has the key "a " and the
// value " 1". Keys before the first header go into the section named "".
IniSections projection_text(std::string_view bytes) {
    IniSections result;
    std::string section;
    size_t from = 0;
    for (size_t lines = 0; from < bytes.size() && lines < k_max_lines; ++lines) {
        size_t end = bytes.find('\n', from);
        // Taken before end steps back over a CR. For "a=1\r\nb=2" the LF is at 4, so next is 5,
        // end becomes 3 and the line is "a=1".
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (end > from && bytes[end - 1] == '\r')
            --end; // CR LF is one line end, as a text-mode read gives it
        std::string_view line = bytes.substr(from, end - from);
        from = next;
        if (line.size() > k_max_line)
            return {};
        if (!line.empty() && line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // Only remembers the name; a section enters the result with its first key, so a header
            // without keys leaves no trace.
            section.assign(line.substr(1, line.size() - 2));
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // The split is at the first "=", so a value may contain more of them. A repeated key keeps
        // its last value, and a section that appears twice is merged.
        result[section][std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return result;
}

bool store_page(const std::string &address) {
    std::string prefix = std::string(mod_store_community) + "p/";
    if (address.size() > 400 || !starts_with(address, prefix.c_str()))
        return false;
    size_t at = prefix.size();
    // Reads two names, each at least one word character long and closed by "/". After the prefix,
    // "team/pack/" passes, "team/pack" lacks the last slash, and "team/../" stops at the dot.
    for (int name = 0; name < 2; ++name) {
        size_t begin = at;
        while (at < address.size() && word_char(address[at]))
            ++at;
        if (at == begin || at >= address.size() || address[at] != '/')
            return false;
        ++at;
    }
    // Rejects anything after the second slash, such as a query or a deeper path.
    return at == address.size();
}

ModView view_of(const IniSections &sections) {
    ModView view;
    auto manager = sections.find("manager");
    if (manager != sections.end()) {
        view.message = value_of(manager->second, "message");
        view.catalogue = value_of(manager->second, "catalogue");
    }
    // std::map walks the section names in ascending byte order.
    for (const auto &[name, keys] : sections) {
        if (starts_with(name, "catalogue.")) {
            ModRow row;
            row.id = value_of(keys, "id");
            // An entry without a valid pack name is left out whole, since the id also names the
            // folder it installs into.
            if (!pack_name(row.id))
                continue;
            row.name = value_of(keys, "name");
            row.authors = value_of(keys, "authors");
            row.description = value_of(keys, "description");
            row.installed = value_of(keys, "installed");
            row.latest = value_of(keys, "latest");
            row.load_after = value_of(keys, "load_after");
            row.channel = value_of(keys, "channel");
            row.category = value_of(keys, "category");
            std::string page = value_of(keys, "page");
            row.page = store_page(page) ? page : std::string();
            row.bytes = leading_decimal(value_of(keys, "bytes"), std::numeric_limits<uint64_t>::max());
            // Only the exact text "1" counts as true; "true" or "1 " reads as false.
            row.compatible = value_of(keys, "compatible") == "1";
            row.revoked = value_of(keys, "revoked") == "1";
            row.update = value_of(keys, "update") == "1";
            // Rows follow the byte order of the section names, so "catalogue.10" comes before
            // "catalogue.2". Two sections with the same id give two rows.
            view.catalogue_mods.push_back(std::move(row));
        } else if (starts_with(name, "installed.")) {
            ManagedMod mod;
            mod.folder = value_of(keys, "folder");
            if (!pack_name(mod.folder))
                continue;
            mod.name = value_of(keys, "name");
            mod.version = value_of(keys, "version");
            mod.rollback = value_of(keys, "rollback") == "1";
            mod.category = value_of(keys, "category");
            mod.enabled = value_of(keys, "enabled") == "1";
            // The limit keeps the value within 32 bits, so the cast loses nothing.
            mod.fighters = static_cast<uint32_t>(leading_decimal(value_of(keys, "fighters"), UINT32_MAX));
            std::string folder = mod.folder;
            // Keyed by the folder, not by the section name, which is how enable_installed finds a
            // pack by its id. A later section with the same folder replaces the earlier one.
            view.installed[folder] = std::move(mod);
        }
    }
    return view;
}

} // namespace pcui
