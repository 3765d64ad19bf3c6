// The settings store and its file, settings.ini.
//
// Sections of this file:
//   State          the table, the kept lines, the lock, the unread-file guard
//   Text           ASCII case, trimming, line splitting
//   Reports        messages for the host's callback, handed over outside the lock
//   Values         parsing and formatting by type
//   Environment    the per-run override of a row
//   Kept lines     lines of the file the table does not hold
//   Reading        the bounded file reader and the line parser
//   Writing        the file text
//   Interface      the C-linkage functions
#include "olvane_settings.h"

#include "app_os.h"
#include "ascii_case.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- State -----------------------------------------------------------------------------------------------------

constexpr long k_no_owner = -1;
constexpr long k_dropped = -2;
constexpr size_t k_report_max = 1408;
constexpr size_t k_save_path_max = 1020; // path + ".tmp" must fit in 1024 bytes
constexpr const char *k_crlf = "\r\n";   // the game reads the same file on either system

// A line of the file the table does not hold, written back where it was read.
struct UnknownLine {
    std::string section; // as read, whole
    std::string line;    // the trimmed "key = value" line as read
    long owner;          // k_no_owner, k_dropped, or the string row whose over-long text this line stands for
};

OlvaneSetting *g_table = nullptr;
size_t g_count = 0;
std::vector<UnknownLine> g_kept;
std::vector<long> g_owned;            // per row: index into g_kept of its over-long line, or -1
std::vector<unsigned char> g_touched; // per row: changed by a set call since the last load
void (*g_log)(const char *message) = nullptr;

// Rows, kept lines and the guard below change under g_lock; g_save_lock keeps two saves from sharing
// the temporary file.
std::mutex g_lock;
std::mutex g_save_lock;

// The last load found its file but could not read it. A save to that path reads it again first, so a
// player's file is never replaced by defaults.
bool g_unread = false;
std::string g_unread_path;

// ---- Text ------------------------------------------------------------------------------------------------------

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b]))
        ++b;
    while (e > b && is_space(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool has_control(std::string_view s) {
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return true;
    }
    return false;
}

void copy_text(char *dst, size_t room, std::string_view src) {
    if (room == 0)
        return;
    size_t n = src.size() < room - 1 ? src.size() : room - 1;
    if (n)
        std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// ---- Reports ---------------------------------------------------------------------------------------------------

using Reports = std::vector<std::string>;

void report(Reports *out, const char *format, ...) {
    if (!g_log || !out)
        return;
    char buf[k_report_max];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    out->emplace_back(buf);
}

// Called with no lock held: the callback may well read settings.
void hand_over(const Reports &reports) {
    void (*log)(const char *) = g_log;
    if (!log)
        return;
    for (const std::string &m : reports)
        log(m.c_str());
}

// ---- Values ----------------------------------------------------------------------------------------------------

enum class Parsed { ok, invalid, too_long };

size_t choice_count(const OlvaneSetting &row) {
    size_t n = 0;
    if (row.choices)
        while (row.choices[n])
            ++n;
    return n;
}

int clamp_to(const OlvaneSetting &row, long long v) {
    if (v < row.min)
        v = row.min;
    if (v > row.max)
        v = row.max;
    return static_cast<int>(v);
}

bool parse_int(std::string_view t, long long *out) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        if (v <= LLONG_MAX / 20)
            v = v * 10 + (t[i] - '0'); // past that it saturates anyway
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    *out = v;
    return true;
}

// The value of `text` for the row's type; for a string the text itself is the value.
Parsed parse_value(const OlvaneSetting &row, std::string_view text, int *out) {
    switch (row.type) {
    case OLVANE_SETTING_BOOL:
        if (text == "1" || app::same_ignoring_case(text, "true") || app::same_ignoring_case(text, "yes") ||
            app::same_ignoring_case(text, "on")) {
            *out = 1;
            return Parsed::ok;
        }
        if (text == "0" || app::same_ignoring_case(text, "false") || app::same_ignoring_case(text, "no") ||
            app::same_ignoring_case(text, "off")) {
            *out = 0;
            return Parsed::ok;
        }
        return Parsed::invalid;
    case OLVANE_SETTING_INT: {
        long long v = 0;
        if (!parse_int(text, &v))
            return Parsed::invalid;
        *out = clamp_to(row, v);
        return Parsed::ok;
    }
    case OLVANE_SETTING_ENUM: {
        size_t n = choice_count(row);
        for (size_t i = 0; i < n; ++i)
            if (app::same_ignoring_case(text, row.choices[i])) {
                *out = static_cast<int>(i);
                return Parsed::ok;
            }
        return Parsed::invalid;
    }
    case OLVANE_SETTING_STRING:
        if (text.size() >= OLVANE_SETTING_TEXT_MAX)
            return Parsed::too_long;
        // stored_text is a C string: a NUL would cut what the next save writes.
        if (text.find('\0') != std::string_view::npos)
            return Parsed::invalid;
        return Parsed::ok;
    }
    return Parsed::invalid;
}

void format_value(const OlvaneSetting &row, int value, std::string *out) {
    switch (row.type) {
    case OLVANE_SETTING_BOOL: *out += value ? "true" : "false"; return;
    case OLVANE_SETTING_INT: *out += std::to_string(value); return;
    case OLVANE_SETTING_ENUM:
        if (value >= 0 && static_cast<size_t>(value) < choice_count(row))
            *out += row.choices[value];
        return;
    case OLVANE_SETTING_STRING: *out += row.stored_text; return;
    }
}

// ---- Environment -----------------------------------------------------------------------------------------------

void apply_env(OlvaneSetting &row, Reports *reports) {
    row.value = row.stored;
    std::memcpy(row.value_text, row.stored_text, sizeof row.value_text);
    if (row.source == OLVANE_SETTING_FROM_ENV)
        row.source = OLVANE_SETTING_FROM_DEFAULT;
    if (!row.env || !row.section || !row.key)
        return;
    const char *text = std::getenv(row.env);
    if (!text || !*text)
        return;
    int v = 0;
    switch (parse_value(row, text, &v)) {
    case Parsed::ok:
        if (row.type == OLVANE_SETTING_STRING)
            copy_text(row.value_text, sizeof row.value_text, text);
        else
            row.value = v;
        row.source = OLVANE_SETTING_FROM_ENV;
        return;
    case Parsed::too_long:
        report(reports, "settings: %s is %u characters, more than the %d %s.%s holds; ignored", row.env,
               static_cast<unsigned>(std::strlen(text)), OLVANE_SETTING_TEXT_MAX - 1, row.section, row.key);
        return;
    case Parsed::invalid:
        report(reports, "settings: %s=%s is not a valid value for %s.%s; ignored", row.env, text, row.section, row.key);
        return;
    }
}

void apply_env_all(Reports *reports) {
    for (size_t i = 0; i < g_count; ++i)
        apply_env(g_table[i], reports);
}

void set_defaults(OlvaneSetting &row) {
    row.stored = row.def;
    copy_text(row.stored_text, sizeof row.stored_text, row.def_text ? row.def_text : "");
    row.source = OLVANE_SETTING_FROM_DEFAULT;
}

long find_index(std::string_view section, std::string_view key) {
    for (size_t i = 0; i < g_count; ++i) {
        const OlvaneSetting &row = g_table[i];
        if (row.section && row.key && app::same_ignoring_case(row.section, section) &&
            app::same_ignoring_case(row.key, key))
            return static_cast<long>(i);
    }
    return -1;
}

// ---- Kept lines ------------------------------------------------------------------------------------------------

// True when the row had an over-long line, which is now gone from what a save writes.
bool drop_kept(size_t row) {
    if (row >= g_owned.size() || g_owned[row] < 0)
        return false;
    UnknownLine &kept = g_kept[static_cast<size_t>(g_owned[row])];
    kept.owner = k_dropped;
    std::string().swap(kept.line);
    g_owned[row] = -1;
    return true;
}

// No count limit: the file's size bound already bounds the memory, and a line dropped here would be another
// program's value lost at the next save.
void keep_line(std::string_view section, std::string_view line, long owner) {
    if (owner >= 0)
        drop_kept(static_cast<size_t>(owner));
    if (owner >= 0 && static_cast<size_t>(owner) >= g_owned.size())
        return; // no bookkeeping to own it
    g_kept.push_back(UnknownLine{std::string(section), std::string(line), owner});
    if (owner >= 0)
        g_owned[static_cast<size_t>(owner)] = static_cast<long>(g_kept.size() - 1);
}

void forget_kept() {
    std::vector<UnknownLine>().swap(g_kept);
    g_owned.assign(g_count, -1);
}

// As forget_kept, for when memory has run out: nothing here allocates.
void forget_kept_quietly() {
    std::vector<UnknownLine>().swap(g_kept);
    std::vector<long>().swap(g_owned);
    std::vector<unsigned char>().swap(g_touched);
}

// A new table: an over-long line goes to the new row of its section and key, stays as an unknown line when
// the table has no such key, and is dropped when the key now belongs to a row that is not a string.
void rebind_kept() {
    g_owned.assign(g_count, -1);
    for (size_t i = 0; i < g_kept.size(); ++i) {
        UnknownLine &kept = g_kept[i];
        if (kept.owner < 0)
            continue;
        std::string_view line = kept.line;
        long row = find_index(kept.section, trimmed(line.substr(0, line.find('='))));
        if (row < 0) {
            kept.owner = k_no_owner;
        } else if (g_table[row].type != OLVANE_SETTING_STRING) {
            kept.owner = k_dropped;
            std::string().swap(kept.line);
        } else {
            drop_kept(static_cast<size_t>(row));
            kept.owner = row;
            g_owned[static_cast<size_t>(row)] = static_cast<long>(i);
        }
    }
}

// ---- Reading ---------------------------------------------------------------------------------------------------

// 1 with the file's bytes, 0 when the file is not there, -1 when it is there and cannot be read whole
// (permission, sharing, anything but a regular file at the path, an I/O error midway, memory, or more than the size
// bound). Read as bytes: a Ctrl-Z must not end the read, and any line end is taken. A FIFO put at the path is
// refused, never waited on.
int read_file(const char *path, std::string *bytes) {
    try {
        fs::path p = fs::u8path(path);
        std::error_code ec;
        if (fs::status(p, ec).type() == fs::file_type::not_found)
            return 0;
        if (!app::os::read_whole(p, OLVANE_SETTINGS_FILE_MAX, bytes))
            return -1;
        return 1;
    } catch (...) {
        return -1;
    }
}

// One "key = value" line of a section.
int load_line(std::string_view section, std::string_view line, std::string_view key, std::string_view value,
              Reports *reports) {
    long index = find_index(section, key);
    if (index < 0) {
        keep_line(section, line, k_no_owner);
        return 0;
    }
    OlvaneSetting &row = g_table[index];
    int v = 0;
    switch (parse_value(row, value, &v)) {
    case Parsed::ok:
        drop_kept(static_cast<size_t>(index));
        if (row.type == OLVANE_SETTING_STRING)
            copy_text(row.stored_text, sizeof row.stored_text, value);
        else
            row.stored = v;
        row.source = OLVANE_SETTING_FROM_FILE;
        return 1;
    case Parsed::too_long:
        report(reports,
               "settings: [%.*s] %.*s is %u characters, more than the %d it holds; using the default \"%s\" (the file "
               "keeps the text until the setting is changed)",
               static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()), key.data(),
               static_cast<unsigned>(value.size()), OLVANE_SETTING_TEXT_MAX - 1, row.def_text ? row.def_text : "");
        keep_line(section, line, index);
        return 0;
    case Parsed::invalid:
        report(reports, "settings: [%.*s] %.*s = %.*s is not valid; using the default",
               static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()), key.data(),
               static_cast<int>(value.size()), value.data());
        return 0;
    }
    return 0;
}

// Lines end at LF, CR LF or a lone CR; a last line without an end still counts.
int parse_text(std::string_view text, Reports *reports) {
    int count = 0;
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        // Every mark, not just one: a line that kept a second one would change at each save.
        while (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line = trimmed(line.substr(3));
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close != std::string_view::npos)
                section.assign(trimmed(line.substr(1, close - 1)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        count += load_line(section, line, trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)), reports);
    }
    return count;
}

// Every row back to its default, no kept lines. Under g_lock.
void start_over() {
    for (size_t i = 0; i < g_count; ++i)
        set_defaults(g_table[i]);
    try {
        forget_kept();
        g_touched.assign(g_count, 0);
    } catch (...) {
        forget_kept_quietly();
    }
}

// Load from bytes in memory. Under g_lock; -1 when memory ran out (everything back to defaults).
int load_text(std::string_view text, Reports *reports) {
    int count = -1;
    try {
        count = parse_text(text, reports);
    } catch (...) {
        start_over();
        count = -1;
    }
    apply_env_all(reports);
    return count;
}

// The Retry of a save after an unreadable load: the file's values and kept lines, with the rows changed since
// put back on top. Under g_lock. False when memory ran out: then the rows are the defaults plus those changes
// and the guard stays.
bool reread_keeping_changes(std::string_view text, Reports *reports) {
    struct Change {
        size_t row;
        int stored;
        std::string text;
    };
    std::vector<Change> changes;
    for (size_t i = 0; i < g_count && i < g_touched.size(); ++i)
        if (g_touched[i])
            changes.push_back(Change{i, g_table[i].stored, g_table[i].stored_text});
    bool read = true;
    start_over();
    try {
        parse_text(text, reports);
    } catch (...) {
        start_over();
        read = false;
    }
    for (const Change &c : changes) {
        OlvaneSetting &row = g_table[c.row];
        drop_kept(c.row);
        row.stored = c.stored;
        copy_text(row.stored_text, sizeof row.stored_text, c.text);
        row.source = OLVANE_SETTING_FROM_FILE;
        if (c.row < g_touched.size())
            g_touched[c.row] = read ? 0 : 1;
    }
    apply_env_all(reports);
    return read;
}

// ---- Writing ---------------------------------------------------------------------------------------------------

void write_row(size_t index, std::string *out) {
    const OlvaneSetting &row = g_table[index];
    if (row.help)
        out->append("; ").append(row.help).append(k_crlf);
    size_t choices = choice_count(row);
    if (row.type == OLVANE_SETTING_ENUM && choices > 0) {
        out->append("; one of:");
        for (size_t i = 0; i < choices; ++i)
            out->append(" ").append(row.choices[i]);
        out->append(k_crlf);
    } else if (row.type == OLVANE_SETTING_INT) {
        out->append("; ").append(std::to_string(row.min)).append(" to ").append(std::to_string(row.max)).append(k_crlf);
    }
    if (row.flags & OLVANE_SETTING_RESTART)
        out->append("; takes effect at the next start").append(k_crlf);
    if (index < g_owned.size() && g_owned[index] >= 0) {
        out->append(g_kept[static_cast<size_t>(g_owned[index])].line);
    } else {
        out->append(row.key).append(" = ");
        format_value(row, row.stored, out);
    }
    out->append(k_crlf);
}

// The whole file. Under g_lock.
void render(std::string *out) {
    struct Group {
        std::string header;        // spelled as its first row or first kept line
        std::vector<size_t> rows;  // table rows, in table order
        std::vector<size_t> lines; // kept unknown lines, in the order read
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, size_t> by_name; // lower-case section -> group
    for (size_t i = 0; i < g_count; ++i) {
        const OlvaneSetting &row = g_table[i];
        if (!row.section || !row.key)
            continue;
        auto [it, added] = by_name.emplace(app::ascii_lowered(row.section), groups.size());
        if (added)
            groups.push_back(Group{row.section, {}, {}});
        groups[it->second].rows.push_back(i);
    }
    for (size_t i = 0; i < g_kept.size(); ++i) {
        const UnknownLine &kept = g_kept[i];
        if (kept.owner != k_no_owner)
            continue;
        auto [it, added] = by_name.emplace(app::ascii_lowered(kept.section), groups.size());
        if (added)
            groups.push_back(Group{kept.section, {}, {}});
        groups[it->second].lines.push_back(i);
    }
    out->reserve(out->size() + 256 * g_count + 64 * g_kept.size());
    for (const Group &g : groups) {
        if (!out->empty())
            out->append(k_crlf);
        out->append("[").append(g.header).append("]").append(k_crlf);
        for (size_t r : g.rows)
            write_row(r, out);
        for (size_t l : g.lines)
            out->append(g_kept[l].line).append(k_crlf);
    }
}

// ---- Shared by the setters -------------------------------------------------------------------------------------

int set_row(size_t index, int value) {
    OlvaneSetting &row = g_table[index];
    switch (row.type) {
    case OLVANE_SETTING_BOOL: value = value ? 1 : 0; break;
    case OLVANE_SETTING_INT: value = clamp_to(row, value); break;
    case OLVANE_SETTING_ENUM:
        if (value < 0 || static_cast<size_t>(value) >= choice_count(row))
            return -1;
        break;
    case OLVANE_SETTING_STRING: return -1;
    default: return -1;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    int old = row.stored;
    row.stored = value;
    if (row.source != OLVANE_SETTING_FROM_ENV) {
        row.value = value;
        row.source = OLVANE_SETTING_FROM_FILE;
    }
    if (index < g_touched.size())
        g_touched[index] = 1;
    return old != value ? 1 : 0;
}

// Result 1 also when only an over-long line went away: what a save writes changed.
int set_row_text(size_t index, std::string_view text) {
    OlvaneSetting &row = g_table[index];
    std::lock_guard<std::mutex> hold(g_lock);
    bool dropped = drop_kept(index);
    bool changed = std::string_view(row.stored_text) != text;
    copy_text(row.stored_text, sizeof row.stored_text, text);
    if (row.source != OLVANE_SETTING_FROM_ENV) {
        copy_text(row.value_text, sizeof row.value_text, text);
        row.source = OLVANE_SETTING_FROM_FILE;
    }
    if (index < g_touched.size())
        g_touched[index] = 1;
    return (changed || dropped) ? 1 : 0;
}

} // namespace

// ---- Interface -------------------------------------------------------------------------------------------------

extern "C" {

void olvane_settings_register(OlvaneSetting *table, size_t count) {
    Reports reports;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_table = table;
        g_count = table ? count : 0;
        for (size_t i = 0; i < g_count; ++i)
            set_defaults(g_table[i]);
        try {
            g_touched.assign(g_count, 0);
            rebind_kept();
        } catch (...) {
            // Without room for the bookkeeping the over-long lines cannot follow their rows: let them go.
            forget_kept_quietly();
        }
        for (size_t i = 0; i < g_count; ++i) {
            try {
                apply_env(g_table[i], &reports);
            } catch (...) {
            }
        }
    }
    hand_over(reports);
}

int olvane_settings_load(const char *path) {
    Reports reports;
    int result = 0;
    std::string bytes;
    int got = path ? read_file(path, &bytes) : 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        start_over();
        g_unread = false;
        g_unread_path.clear();
        if (got > 0) {
            result = load_text(bytes, &reports);
        } else {
            apply_env_all(&reports);
            result = got;
        }
        if (result < 0) {
            try {
                g_unread_path = path;
                g_unread = true;
            } catch (...) {
                g_unread = true; // an empty guard path still refuses every save to a path
            }
        }
    }
    try {
        hand_over(reports);
    } catch (...) {
    }
    return result;
}

int olvane_settings_save(const char *path) {
    if (!path || std::strlen(path) >= k_save_path_max)
        return -1;
    Reports reports;
    int result = -1;
    try {
        std::lock_guard<std::mutex> one_save(g_save_lock);
        bool guarded = false;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            guarded = g_unread && (g_unread_path.empty() || g_unread_path == path);
        }
        std::string bytes;
        int got = guarded ? read_file(path, &bytes) : 0;
        std::string text;
        bool held_back = guarded && got < 0; // still unreadable: the player's file stays as it is
        {
            std::lock_guard<std::mutex> hold(g_lock);
            if (guarded && !held_back) {
                held_back = !reread_keeping_changes(bytes, &reports);
                if (!held_back) {
                    g_unread = false;
                    g_unread_path.clear();
                }
            }
            if (!held_back)
                render(&text);
        }
        std::string error;
        if (held_back) {
            error = "it could not be read, so it is left as it is";
        } else if (text.size() > OLVANE_SETTINGS_FILE_MAX) {
            // A file the next load could not read would cost the player every setting from then on.
            error = "it would be " + std::to_string(text.size()) + " bytes, more than the " +
                    std::to_string(OLVANE_SETTINGS_FILE_MAX) + " a load reads";
        } else {
            result = app::os::replace_file(fs::u8path(path), text, ".tmp", &error) ? 0 : -1;
        }
        if (result != 0)
            report(&reports, "settings: %s was not saved: %s", path, error.c_str());
    } catch (...) {
        result = -1;
    }
    try {
        hand_over(reports);
    } catch (...) {
    }
    return result;
}

int olvane_settings_unreadable(void) {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_unread ? 1 : 0;
}

OlvaneSetting *olvane_settings_find(const char *section, const char *key) {
    if (!section || !key)
        return nullptr;
    long index = find_index(section, key);
    return index < 0 ? nullptr : &g_table[index];
}

int olvane_settings_from_env(const char *section, const char *key) {
    const OlvaneSetting *row = olvane_settings_find(section, key);
    if (!row)
        return 0;
    std::lock_guard<std::mutex> hold(g_lock);
    return row->source == OLVANE_SETTING_FROM_ENV ? 1 : 0;
}

size_t olvane_settings_count(void) { return g_count; }

OlvaneSetting *olvane_settings_at(size_t index) { return index < g_count ? &g_table[index] : nullptr; }

int olvane_settings_get(const char *section, const char *key, int fallback) {
    const OlvaneSetting *row = olvane_settings_find(section, key);
    return row ? row->value : fallback;
}

const char *olvane_settings_get_text(const char *section, const char *key, char *buf, size_t size,
                                     const char *fallback) {
    if (!buf || size == 0)
        return fallback;
    const OlvaneSetting *row = olvane_settings_find(section, key);
    if (!row || row->type != OLVANE_SETTING_STRING)
        return fallback;
    std::lock_guard<std::mutex> hold(g_lock);
    copy_text(buf, size, row->value_text);
    return buf;
}

int olvane_settings_set(const char *section, const char *key, int value) {
    if (!section || !key)
        return -1;
    long index = find_index(section, key);
    if (index < 0)
        return -1;
    try {
        return set_row(static_cast<size_t>(index), value);
    } catch (...) {
        return -1;
    }
}

int olvane_settings_set_text(const char *section, const char *key, const char *text) {
    if (!section || !key || !text)
        return -1;
    long index = find_index(section, key);
    if (index < 0)
        return -1;
    const OlvaneSetting &row = g_table[index];
    try {
        if (row.type != OLVANE_SETTING_STRING) {
            int v = 0;
            if (parse_value(row, text, &v) != Parsed::ok)
                return -1;
            return set_row(static_cast<size_t>(index), v);
        }
        Reports reports;
        size_t length = std::strlen(text);
        std::string_view value = trimmed(std::string_view(text, length));
        int result = -1;
        if (length >= OLVANE_SETTING_TEXT_MAX) {
            report(&reports, "settings: %s.%s cannot hold %u characters (at most %d); not changed", row.section,
                   row.key, static_cast<unsigned>(length), OLVANE_SETTING_TEXT_MAX - 1);
        } else if (has_control(value)) {
            // A CR or LF would put a line of its own into the file.
            report(&reports, "settings: %s.%s cannot hold a control character; not changed", row.section, row.key);
        } else {
            result = set_row_text(static_cast<size_t>(index), value);
        }
        hand_over(reports);
        return result;
    } catch (...) {
        return -1;
    }
}

int olvane_settings_reset_to_default(const char *section, const char *key) {
    if (!section || !key)
        return -1;
    long index = find_index(section, key);
    if (index < 0)
        return -1;
    const OlvaneSetting &row = g_table[index];
    try {
        if (row.type != OLVANE_SETTING_STRING)
            return set_row(static_cast<size_t>(index), row.def);
        std::string_view def = row.def_text ? row.def_text : "";
        return set_row_text(static_cast<size_t>(index), def.substr(0, OLVANE_SETTING_TEXT_MAX - 1));
    } catch (...) {
        return -1;
    }
}

const char *olvane_settings_format(const OlvaneSetting *setting, int value, char *buf, size_t size) {
    if (!buf || size == 0)
        return "";
    buf[0] = '\0';
    if (!setting)
        return buf;
    try {
        std::string text;
        if (setting->type == OLVANE_SETTING_STRING) {
            std::lock_guard<std::mutex> hold(g_lock);
            text = setting->stored_text;
        } else {
            format_value(*setting, value, &text);
        }
        copy_text(buf, size, text);
    } catch (...) {
        buf[0] = '\0';
    }
    return buf;
}

void olvane_settings_set_log(void (*log)(const char *message)) { g_log = log; }

int olvane_settings_load_bytes(const char *bytes, size_t size) {
    Reports reports;
    int result = 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        start_over();
        g_unread = false;
        g_unread_path.clear();
        if (size > OLVANE_SETTINGS_FILE_MAX) {
            apply_env_all(&reports);
            result = -1;
        } else {
            result = bytes ? load_text(std::string_view(bytes, size), &reports) : (apply_env_all(&reports), 0);
        }
    }
    try {
        hand_over(reports);
    } catch (...) {
    }
    return result;
}

size_t olvane_settings_text(char *buf, size_t size) {
    std::string text;
    try {
        std::lock_guard<std::mutex> hold(g_lock);
        render(&text);
    } catch (...) {
        text.clear();
    }
    if (buf && size)
        copy_text(buf, size, text);
    return text.size();
}

} // extern "C"
