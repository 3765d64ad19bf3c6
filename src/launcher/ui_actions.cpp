// The pages' actions outside the UI: open a path, copy a text, the one-line result the footer shows, the fighter
// ZIP hand-over between a file dialog or a drop and the Fighters page, and UTF-8 / UTF-16 conversion.
#include <mutex>
#include <system_error>

#include "app_os.h"
#include "paths.h"
#include "pc_ui_model.h"
#include "ui_actions_platform.h"
#include "utf8.h"

namespace fs = std::filesystem;

namespace {

std::string g_status;

// Written by a drop or the dialog (which may call back on another thread), read by the Fighters page.
std::mutex g_picker;
std::string g_pending_zip;
bool g_pending_set = false;

bool is_web_address(const std::string &path) { return path.rfind("https://", 0) == 0; }

// Text that is not UTF-8 names no file on Windows.
bool path_exists(const std::string &path) {
    const fs::path file = app::path_of(path);
    std::error_code ec;
    return !file.empty() && fs::exists(file, ec);
}

// Decodes one UTF-8 sequence at `i`; false for anything malformed (overlong, surrogate, past U+10FFFF, cut short).

} // namespace

namespace pcui {

std::string env(const char *name) { return app::os::env_text(name); }

bool open_path(const std::string &path, bool reveal) {
    if (path.empty()) {
        g_status = "No path is available for this run.";
        return false;
    }
    if (!is_web_address(path) && !path_exists(path)) {
        g_status = "Path is unavailable: " + path + ". Use Copy path in Maintenance.";
        return false;
    }
    bool accepted = platform::shell_open(path, reveal && !is_web_address(path));
    g_status = accepted ? "Requested opening: " + path
                        : "Could not open: " + path + ". Use Copy path, or open it in Desktop Mode.";
    return accepted;
}

bool copy_text(const std::string &text) {
    bool copied = platform::clipboard_put(text);
    g_status = copied ? "Copy requested." : "Could not access the system clipboard.";
    return copied;
}

const std::string &action_status() { return g_status; }
void clear_action_status() { g_status.clear(); }

void archive_choose() { platform::choose_fighter_zip(); }

void archive_drop(const std::string &path) {
    if (path.empty())
        return; // nothing was chosen: whatever waits stays
    std::lock_guard<std::mutex> hold(g_picker);
    g_pending_zip = path;
    g_pending_set = true;
}

bool archive_take(std::string &path) {
    std::lock_guard<std::mutex> hold(g_picker);
    if (!g_pending_set)
        return false;
    path = g_pending_zip;
    g_pending_set = false;
    return true;
}

std::wstring wide(const std::string &text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        if (!app::next_code_point(text, i, cp))
            return std::wstring();
        if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<wchar_t>(cp);
        }
    }
    return out;
}

std::string narrow(const wchar_t *text) {
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; text[i]; ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::string();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return std::string();
        }
        app::append_utf8(out, cp);
    }
    return out;
}

} // namespace pcui
