// The song scan, the song ids and library.txt, the file that tells the game which of the player's songs to convert
// and how each plays.
//
//   Places     the songs folder, the state folder, the library file
//   Ids        FNV-1a over the path, spelled the same whatever its case and separators
//   Scan       one folder and everything eight levels below it
//   File       the reader (bounded, line pieces as the game reads them) and the writer
#include "song_library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app_os.h"
#include "ascii_case.h"
#include "paths.h"
#include "olvane_settings.h"

namespace fs = std::filesystem;

namespace {

// ---- Places -----------------------------------------------------------------------------------------------------

constexpr char k_separator = static_cast<char>(fs::path::preferred_separator);
constexpr int k_max_depth = 8;
// A library of 1024 songs with long paths is about a megabyte; anything past this bound is not ours.
constexpr size_t k_library_file_max = 4u * 1024u * 1024u;
// The game reads the file in pieces of this many bytes; a longer line is several lines to it.
constexpr size_t k_line_piece = 1087;

std::string songs_folder(const std::string &root) { return root + k_separator + "songs"; }
std::string state_folder(const std::string &root) { return root + k_separator + "song-state"; }
std::string library_file(const std::string &root) { return state_folder(root) + k_separator + "library.txt"; }

// A UTF-8 path as the file system's path; false when it does not convert.
bool to_path(const std::string &text, fs::path *out) {
    *out = app::path_of(text);
    return !out->empty() || text.empty();
}

void copy_cut(const std::string &text, char *out, size_t size) {
    if (!out || size == 0)
        return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// ---- Scan -------------------------------------------------------------------------------------------------------

struct Found {
    std::vector<std::string> paths;
    size_t max;
    bool full() const { return paths.size() >= max; }
};

void scan_dir(const std::string &folder, Found &found, int depth) {
    if (depth > k_max_depth || found.full())
        return;
    fs::path dir;
    if (!to_path(folder, &dir) || dir.native().size() > 1024)
        return;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end && !found.full(); it.increment(ec)) {
        const std::string name = app::text_of(it->path().filename());
        if (name.empty() || name.size() >= SONG_LIBRARY_PATH || name[0] == '.')
            continue;
        std::string full = folder + k_separator + name;
        if (full.size() >= SONG_LIBRARY_PATH)
            continue;
        std::error_code kind_ec;
        if (fs::is_directory(it->path(), kind_ec)) { // follows links, so a linked folder is read too
            scan_dir(full, found, depth + 1);
        } else if (song_is_music_file(full.c_str())) {
            found.paths.push_back(full);
        }
    }
}

// The [songs] folders text: pieces split at ";", leading spaces skipped, trailing ones kept.
std::vector<std::string> extra_folders(const std::string &all) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        std::string piece = all.substr(start, end - start);
        size_t first = piece.find_first_not_of(' ');
        if (first != std::string::npos)
            out.push_back(piece.substr(first));
        start = end + 1;
    }
    return out;
}

// ---- File -------------------------------------------------------------------------------------------------------

// The first three whitespace-separated words of a line, each cut to its room.
int fields(const std::string &line, std::string *out, const size_t *room) {
    int count = 0;
    size_t at = 0;
    while (count < 3) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at >= line.size())
            break;
        size_t start = at;
        while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        out[count] = line.substr(start, std::min(at - start, room[count]));
        ++count;
    }
    return count;
}

void apply_line(const std::string &line, SongEntry *entries, int n) {
    static const size_t room[3] = {31, 15, 15};
    std::string word[3];
    int count = fields(line, word, room);
    if (count < 2)
        return;
    for (int i = 0; i < n; ++i) {
        if (word[0] != entries[i].id)
            continue;
        entries[i].on = word[1] == "off" ? 0 : 1;
        entries[i].interactive = count >= 3 && word[2] == "interactive" ? 1 : 0;
    }
}

} // namespace

extern "C" {

// ---- Ids --------------------------------------------------------------------------------------------------------

void song_library_id(const char *path, char *out, size_t size) {
    uint32_t hash = 2166136261u;
    for (const char *p = path ? path : ""; *p; ++p) {
        hash ^= static_cast<unsigned char>(app::ascii_lower(*p == '\\' ? '/' : *p));
        hash *= 16777619u;
    }
    if (out && size)
        std::snprintf(out, size, "u%08x", static_cast<unsigned>(hash));
}

// ---- Places -----------------------------------------------------------------------------------------------------

void song_library_folder(const char *data_root, char *out, size_t size) {
    std::string folder = songs_folder(data_root ? data_root : "");
    copy_cut(folder, out, size);
    fs::path dir;
    if (to_path(folder, &dir))
        app::os::make_folders(dir, nullptr);
}

// ---- Scan -------------------------------------------------------------------------------------------------------

int song_library_scan(const char *data_root, SongEntry *out, int max) {
    char folders[OLVANE_SETTING_TEXT_MAX] = "";
    olvane_settings_get_text("songs", "folders", folders, sizeof folders, "");
    return song_library_scan_folders(data_root, folders, out, max);
}

int song_library_scan_folders(const char *data_root, const char *folders, SongEntry *out, int max) {
    if (!data_root || !*data_root || !out || max <= 0)
        return 0;
    Found found{{}, static_cast<size_t>(max)};
    scan_dir(songs_folder(data_root), found, 0);
    for (const std::string &folder : extra_folders(folders ? folders : ""))
        scan_dir(folder, found, 0);

    std::sort(found.paths.begin(), found.paths.end(),
              [](const std::string &a, const std::string &b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    found.paths.erase(std::unique(found.paths.begin(), found.paths.end()), found.paths.end());

    int n = 0;
    for (const std::string &path : found.paths) {
        SongEntry &entry = out[n++];
        std::memset(&entry, 0, sizeof entry);
        copy_cut(path, entry.path, sizeof entry.path);
        song_library_id(entry.path, entry.id, sizeof entry.id);
        entry.on = 1;
        entry.interactive = 0;
    }

    fs::path file;
    std::string bytes;
    // Through the one reader of outside files: a FIFO or device put at its name counts as unreadable, never waited on.
    if (to_path(library_file(data_root), &file) && app::os::read_file(file, k_library_file_max, &bytes))
        song_library_apply(bytes.data(), bytes.size(), out, n);
    return n;
}

// ---- File -------------------------------------------------------------------------------------------------------

void song_library_apply(const char *bytes, size_t size, SongEntry *entries, int n) {
    if (!bytes || !entries || n <= 0)
        return;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && end - at < k_line_piece && bytes[end] != '\n')
            ++end;
        if (end < size && bytes[end] == '\n' && end - at < k_line_piece)
            ++end; // the line end belongs to the piece
        apply_line(std::string(bytes + at, end - at), entries, n);
        at = end;
    }
}

int song_library_save(const char *data_root, const SongEntry *entries, int n) {
    if (!data_root || !*data_root || n < 0 || (n > 0 && !entries))
        return 0;
    std::string text =
        "# Your songs: which are in the game and how they play (written by the launcher's Songs page).\r\n"
        "# id on|off straight|interactive path\r\n";
    for (int i = 0; i < n; ++i) {
        const SongEntry &e = entries[i];
        text += std::string(e.id) + (e.on ? " on" : " off") + (e.interactive ? " interactive " : " straight ") +
                std::string(e.path, strnlen(e.path, sizeof e.path)) + "\r\n";
    }
    fs::path state, file;
    if (!to_path(state_folder(data_root), &state) || !to_path(library_file(data_root), &file))
        return 0;
    std::string error;
    app::os::make_folders(state, &error);
    return app::os::replace_file(file, text, ".part", &error) ? 1 : 0;
}

} // extern "C"
