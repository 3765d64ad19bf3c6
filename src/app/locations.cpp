// Where everything is: the install root, the payload, the usual folders of a first run, the log and
// per-user folders, the two shared records and the version rules.
//
// Sections: records | helpers | usual folders and the install root | payload | folders | versions

#include "app.h"
#include "record_file.h"
#include "start_up.h"

#include "app_os.h"
#include "ascii_case.h"
#include "paths.h"

#include <array>
#include <optional>
#include <system_error>

namespace app {

// ---- records ----------------------------------------------------------------------------------

Install &install() {
    // Built on the first call, so it does not depend on the order in which other globals start.
    // Every caller shares this one object.
    static Install record;
    return record;
}

FirstRun &first_run() {
    static FirstRun record;
    return record;
}

namespace {

// Empty until the setters below run. main reads the two fields again after placement, because
// placement may have switched to another payload.
std::filesystem::path g_payload;
std::string g_payload_version;
std::string g_payload_commit;

// ---- helpers ----------------------------------------------------------------------------------

// The working folder changes once the receipt is loaded, so every given path is pinned down at once.
std::filesystem::path absolute_of(const std::filesystem::path &path) {
    // An empty path means "not given" to the callers, so it must not turn into the working folder.
    if (path.empty())
        return path;
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ec ? path : whole;
}

std::filesystem::path program_folder() {
    std::filesystem::path me = os::program();
    return me.empty() ? me : me.parent_path();
}

bool portable_here(const std::filesystem::path &here) { return has_file(here, k_portable_marker); }

} // namespace

// ---- usual folders and the install root ---------------------------------------------------------

void pin_start_paths() {
    std::string settings = os::env_text("OLVANE_SETTINGS");
    // "none" in any letter case is a keyword, not a file name. Made absolute, it would become a
    // path ending in "none" and lose that meaning.
    if (!settings.empty() && !same_ignoring_case(settings, "none"))
        os::set_env("OLVANE_SETTINGS", text_of(absolute_of(path_of(settings))));
    // The user base holds the logs, the location record and the Steam answers, all looked up after the move; the
    // data folder is proposed to a first setup and read by the pages.
    for (const char *name : {"VANTOR_APP_USER_BASE", "VANTOR_DATA"}) {
        std::string given = os::env_text(name);
        if (!given.empty())
            os::set_env(name, absolute_text(given));
    }
}

// Proposes both folders without creating or checking them. The portable marker beside the program
// overrides the user base, so a portable copy keeps its game and data next to itself.
void default_locations(std::filesystem::path *root, std::filesystem::path *data) {
    std::filesystem::path base = os::user_base();
    if (base.empty()) {
        // Without a user base the working folder stands in. If that cannot be read either, base
        // stays empty and both results are relative.
        std::error_code ec;
        base = std::filesystem::current_path(ec);
    }
    std::filesystem::path here = program_folder();
    if (portable_here(here)) {
        *root = here / "game";
        *data = here / "data";
        return;
    }
    *root = base / "VantorOlvane" / "app";
    *data = base / "VantorOlvane" / "data";
}

// The first source that answers wins: the argument, the environment, a receipt at or above the
// program, the portable folder, the location record, then the usual root. The first two are taken
// without looking for a receipt, so they may name a folder that holds no install yet.
std::filesystem::path find_install(const char *named) {
    if (named && *named)
        return absolute_of(path_of(named));
    std::string from_env = os::env_text("VANTOR_INSTALL_DIR");
    if (!from_env.empty())
        return absolute_of(path_of(from_env));

    std::filesystem::path here = program_folder();
    if (!here.empty()) {
        // The program's folder and at most five parents above it.
        std::filesystem::path dir = here;
        // From /a/b/c this tests /a/b/c, /a/b, /a and /, then stops, because the parent of the
        // root is the root itself.
        for (int step = 0; step < 6; ++step) {
            if (has_file(dir, "installed.json"))
                return dir;
            std::filesystem::path up = dir.parent_path();
            if (up == dir || up.empty())
                break;
            dir = up;
        }
        // Tested before the location record, so a portable copy is not drawn to an install
        // recorded under the user base.
        if (portable_here(here))
            return here / "game";
    }

    std::filesystem::path root, data;
    default_locations(&root, &data);
    std::string record;
    // The record lies beside the usual root, not in it: for <base>/VantorOlvane/app it is
    // <base>/VantorOlvane/install.json.
    if (read_record(root.parent_path() / "install.json", &record)) {
        std::string chosen = json_values(record)["install"];
        if (!chosen.empty()) {
            std::filesystem::path folder = absolute_of(path_of(chosen));
            // The recorded folder counts only while it still holds a receipt. After the install is
            // moved or deleted, the usual root is used.
            if (has_file(folder, "installed.json"))
                return folder;
        }
    }
    return absolute_of(root);
}

// ---- payload ----------------------------------------------------------------------------------

std::filesystem::path find_payload(const char *named) {
    // As with the install root, a named folder is taken as given, while the places beside the
    // program must hold a manifest. main calls this again with null once ensure_payload has
    // succeeded, to pick up the folder beside the program.
    if (named && *named)
        return absolute_of(path_of(named));
    std::string from_env = os::env_text("VANTOR_SETUP_PAYLOAD");
    if (!from_env.empty())
        return absolute_of(path_of(from_env));
    std::filesystem::path here = program_folder();
    if (here.empty())
        return {};
    for (const std::filesystem::path &candidate : {here / ".." / "Resources" / "payload", here / "payload"}) {
        if (has_file(candidate, "manifest.json")) {
            std::error_code ec;
            // Resolves the ".." of the first candidate and any symbolic links, so later users get
            // one plain absolute path.
            std::filesystem::path canonical = std::filesystem::canonical(candidate, ec);
            return ec ? std::filesystem::path() : canonical;
        }
    }
    return {};
}

std::string read_payload_field(const std::filesystem::path &payload, const char *key) {
    if (payload.empty())
        return "";
    std::string text;
    read_record(payload / "manifest.json", &text);
    auto members = json_values(text);
    auto found = members.find(key);
    // A missing key gives the same "" as a missing payload, so callers have one value to test.
    return found == members.end() ? "" : found->second;
}

void set_payload(const std::filesystem::path &folder) { g_payload = folder; }

void set_payload_fields(const std::string &version, const std::string &commit) {
    g_payload_version = version;
    g_payload_commit = commit;
}

std::filesystem::path payload() { return g_payload; }
std::string payload_version() { return g_payload_version; }
std::string payload_commit() { return g_payload_commit; }

std::string receipt_version(const std::filesystem::path &root) {
    std::string text;
    if (!read_record(root / "installed.json", &text))
        return "";
    // A receipt without a version gives "", the same as an unreadable one.
    return json_values(text)["version"];
}

// ---- folders ----------------------------------------------------------------------------------

std::filesystem::path log_dir() {
    // main sets this variable just before it starts the game, which sends the game's logs to the
    // folder named there.
    std::string from_env = os::env_text("VANTOR_LOG_DIR");
    if (!from_env.empty())
        return path_of(from_env);
    std::filesystem::path base = os::user_base();
    // An empty base is passed on as it is. Appending to it would give a relative folder under the
    // working folder.
    return base.empty() ? base : base / "VantorOlvane" / "logs";
}

std::filesystem::path state_dir() {
    std::filesystem::path base = os::user_base();
    return base.empty() ? base : base / "VantorOlvane";
}

// ---- versions ---------------------------------------------------------------------------------

namespace {

// Three decimal numbers, each kept as its digits without leading zeros so that any length compares.
std::optional<std::array<std::string, 3>> release_version(const std::string &text) {
    std::string rest = text;
    if (!rest.empty() && rest[0] == 'v')
        rest.erase(0, 1);
    std::array<std::string, 3> parts;
    size_t count = 0, start = 0;
    for (;;) {
        size_t dot = rest.find('.', start);
        std::string part = rest.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || count == 3)
            return std::nullopt;
        for (char ch : part)
            if (ch < '0' || ch > '9')
                return std::nullopt;
        // "010" becomes "10", and "0" or "000" becomes "", so each number has one spelling.
        size_t lead = part.find_first_not_of('0');
        parts[count++] = lead == std::string::npos ? "" : part.substr(lead);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (count != 3)
        return std::nullopt;
    return parts;
}

int compare_number(const std::string &a, const std::string &b) {
    // With leading zeros gone, more digits means a larger number: "10" beats "9", which plain text
    // order would reverse. Zero is "" and so the smallest. At equal length, text order is numeric
    // order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

} // namespace

// False also when either text is not a release version, as with "1.2.3-rc1", so false does not
// prove that b is the same or later.
bool newer(const std::string &a, const std::string &b) {
    auto left = release_version(a), right = release_version(b);
    if (!left || !right)
        return false;
    // The first differing part decides: for 1.10.0 against 1.9.5 the first parts tie, then "10"
    // beats "9".
    for (size_t i = 0; i < 3; ++i) {
        int order = compare_number((*left)[i], (*right)[i]);
        if (order != 0)
            return order > 0;
    }
    return false;
}

bool other_build(const Install &in) {
    // Versions are compared as text here, so "v1.2.0" and "1.2.0" do not match. A payload without
    // a commit never counts as another build.
    return !g_payload_commit.empty() && in.version == g_payload_version && in.source_commit != g_payload_commit;
}

// An install newer than the payload is not behind, so this does not ask for a downgrade.
bool game_behind(const Install &in) { return newer(g_payload_version, in.version) || other_build(in); }

std::string build_label(const std::string &version, const std::string &commit) {
    std::string label = "v" + version;
    // Version 1.2.0 with commit abcdef123456 gives "v1.2.0 (build abcdef1)". A shorter commit is
    // shown whole.
    if (!commit.empty())
        label += " (build " + commit.substr(0, 7) + ")";
    return label;
}

} // namespace app
