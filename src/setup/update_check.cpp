// The check for a newer app: its key files, the engine's check, and the cached answer the update line shows.
//
//   Key files      parse_keys, read_keys, read_line
//   Check          start_check, poll_check, take_answer
#include "app_update.h"
#include "log_line.h"

#include "app.h"
#include "child_job.h"
#include "olvane_settings.h"
#include "record_file.h"
#include "text_lines.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace app {

namespace {

os::ChildJob g_check_job;

} // namespace

Check g_check = Check::Idle;
os::Process &g_check_process = g_check_job.process;
std::filesystem::path g_check_file;
std::string g_check_status = "Not checked yet";
int64_t g_last_checked = 0;
std::string g_tag;
std::string g_version;
std::string g_url;

namespace {

constexpr size_t k_keys_max = 65536; // an answer is a handful of short lines

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

std::filesystem::path answer_file() {
    std::filesystem::path file = g_check_file;
    file += ".new";
    return file;
}

void remove_answer() {
    std::string ignored;
    os::remove_path(answer_file(), &ignored);
}

int64_t seconds_of(const std::string &text) {
    int64_t value = 0;
    const char *end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end && !text.empty() ? value : 0;
}

} // namespace

// ---- Key files ------------------------------------------------------------------------------------------------------

std::map<std::string, std::string> parse_keys(const std::string &text) {
    std::map<std::string, std::string> keys;
    for_each_line(text, [&](std::string_view line) {
        size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            keys[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
        return true;
    });
    return keys;
}

namespace {

// The text of a key file within its bound; "" when it cannot be read.
std::string key_text(const std::filesystem::path &path) {
    std::string text;
    bool cut = false;
    if (!read_record(path, &text, k_keys_max, &cut))
        return "";
    if (cut) {
        // Past the bound nothing counts; a line cut by it is not taken either.
        size_t last = text.rfind('\n');
        text.resize(last == std::string::npos ? 0 : last + 1);
    }
    return text;
}

} // namespace

std::map<std::string, std::string> read_keys(const std::filesystem::path &path) { return parse_keys(key_text(path)); }

std::string cache_text(const std::string &answer, int64_t now) {
    // The answer's last line may lack its end: "checked=" must not run on from it.
    std::string text = answer;
    if (!text.empty() && text.back() != '\n')
        text += k_line_end;
    return text + "checked=" + std::to_string(now) + k_line_end;
}

bool fresh(int64_t checked, int64_t now) {
    // now - checked < k_check_seconds, put so that no "checked" near its type's limits can overflow; a time in the
    // future counts as fresh.
    return checked > now - k_check_seconds;
}

bool release_tag(const std::string &tag) {
    if (tag.empty() || tag.size() > 128)
        return false;
    auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alnum(tag[0]))
        return false; // a leading "-" would be read as an option of the engine
    for (char c : tag)
        if (!alnum(c) && c != '.' && c != '_' && c != '-' && c != '+')
            return false;
    return true;
}

std::string read_line(const std::filesystem::path &path) { return status_line(os::read_shared(path)); }

std::string status_line(std::string text) {
    size_t end = text.find('\n');
    if (end != std::string::npos)
        text.resize(end);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

std::filesystem::path cache_dir() {
    std::filesystem::path base = os::user_base();
    return base.empty() ? base : base / "VantorOlvane" / "cache";
}

// ---- Check ----------------------------------------------------------------------------------------------------------

void take_answer(const std::map<std::string, std::string> &keys) {
    g_tag.clear();
    g_version.clear();
    g_url.clear();
    auto version = keys.find("version");
    if (version == keys.end() || !newer(version->second, payload_version()))
        return;
    auto value = [&](const char *key) {
        auto it = keys.find(key);
        return it == keys.end() ? std::string() : it->second;
    };
    g_tag = value("tag");
    g_version = version->second;
    g_url = value("url");
    // The address is handed to the shell: only a web page, never a path or another scheme that would run something.
    if (g_url.compare(0, 8, "https://") != 0)
        g_url = k_releases_url;
    app::log_line("APP", "update: v%s is available (%s)", g_version.c_str(), g_url.c_str());
}

void start_check(bool manual) {
    g_check = Check::Done;
    if (payload().empty()) {
        g_check_status = "This development copy has no update payload. Open the release page.";
        return;
    }
    if (!manual && olvane_settings_get("launcher", "check_updates", 1) == 0) {
        g_check_status = "Automatic checks are off";
        return;
    }
    g_check_status = "Checking for updates...";
    std::filesystem::path dir = cache_dir();
    std::string ignored;
    if (!dir.empty())
        os::make_folders(dir, &ignored);
    g_check_file = dir.empty() ? std::filesystem::path("app-update.txt") : dir / "app-update.txt";
    std::map<std::string, std::string> keys = read_keys(g_check_file);
    auto checked_it = keys.find("checked");
    int64_t checked = checked_it == keys.end() ? 0 : seconds_of(checked_it->second);
    auto current = keys.find("current");
    if (!manual && current != keys.end() && current->second == payload_version() && fresh(checked, now_seconds())) {
        take_answer(keys);
        g_last_checked = checked;
        g_check_status = "Showing last successful check";
        return;
    }
    remove_answer();
    g_check_job.log = log_dir() / "update-check.log";
    std::string error;
    if (!spawn_engine({"--check-app-update", answer_file().u8string(), "--log", g_check_job.log.u8string()},
                      &g_check_job, &error)) {
        app::log_line("APP", "update check: %s", error.c_str());
        g_check_status = "Could not check for updates. You can still play.";
        return;
    }
    g_check = Check::Running;
}

void poll_check() {
    if (g_check != Check::Running)
        return;
    int code = os::poll_job(g_check_job);
    if (code < 0)
        return;
    g_check = Check::Done;
    if (code != 0) {
        app::log_line("APP", "update check failed (see update-check.log)");
        g_check_status = "Could not check for updates. You can still play.";
        remove_answer();
        return;
    }
    // Read once, within the bound: what is taken is what the cache keeps.
    const std::string answer = key_text(answer_file());
    std::map<std::string, std::string> keys = parse_keys(answer);
    auto current = keys.find("current");
    if (current == keys.end() || current->second != payload_version()) {
        g_check_status = "Could not read the update result. Try checking again.";
        remove_answer();
        return;
    }
    int64_t now = now_seconds();
    // Through a flushed copy over the cache; a failure leaves the answer in the ".new" file.
    std::string error;
    if (os::replace_file(g_check_file, cache_text(answer, now), ".tmp", &error))
        remove_answer();
    take_answer(keys);
    g_last_checked = now;
    g_check_status = g_version.empty() ? "Up to date" : "Update available";
}

} // namespace app
