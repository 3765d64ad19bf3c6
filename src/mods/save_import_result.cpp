// The text rules of the save importer's result.ini and the view a run's result gives. No file access here.
#include "mod_jobs.h"

namespace pcui {
namespace {

constexpr size_t k_line_max = 8192;
constexpr int k_profiles_max = 256;

std::string key_of(const IniSections &sections, const std::string &section, const char *key) {
    auto s = sections.find(section);
    if (s == sections.end())
        return {};
    auto k = s->second.find(key);
    return k == s->second.end() ? std::string() : k->second;
}

bool token_text(const std::string &text) {
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

int profile_count(const std::string &text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > k_profiles_max)
            return k_profiles_max;
    }
    return value;
}

} // namespace

IniSections save_import_result_text(std::string_view bytes) {
    IniSections result;
    std::string section;
    size_t from = 0;
    while (from < bytes.size()) {
        size_t end = bytes.find('\n', from);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(from, end - from);
        from = next;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > k_line_max)
            break;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section.assign(line.substr(1, line.size() - 2));
            continue;
        }
        size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            result[section][std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return result;
}

SaveImportView save_import_result(const IniSections &result, bool succeeded) {
    SaveImportView view;
    view.status = key_of(result, "import", "message");
    view.failed = !succeeded;
    if (view.status.empty()) {
        view.status = "The save importer stopped without a result. Check the launcher log and try again.";
        view.failed = true;
    }
    if (succeeded && key_of(result, "import", "status") == "preview") {
        std::string token = key_of(result, "import", "token");
        if (token_text(token))
            view.token = token;
        view.count = profile_count(key_of(result, "import", "count"));
    }
    for (int i = 0; i < k_profiles_max; ++i) {
        auto profile = result.find("profile." + std::to_string(i));
        if (profile == result.end())
            break;
        view.rows.push_back({key_of(result, profile->first, "name"), key_of(result, profile->first, "platform"),
                             key_of(result, profile->first, "action")});
    }
    return view;
}

} // namespace pcui
