// The per-profile Beatbox files: the reader the game's own lines must survive, and the writer.
#include "beatbox_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app_os.h"
#include "paths.h"
#include "text_lines.h"

namespace pcui {

namespace {

bool starts_with(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// "<id> <hex state> <label...>"; false when the first two words are not there.
bool song_row(const std::string &line, BeatboxSong *out) {
    size_t at = 0;
    while (at < line.size() && is_space(line[at]))
        ++at;
    size_t start = at;
    while (at < line.size() && !is_space(line[at]))
        ++at;
    if (at == start)
        return false;
    std::string id = line.substr(start, std::min<size_t>(at - start, 31));
    // A row indented to hide a comment or a marker would be written back as one and lost: no song has such an id.
    if (id[0] == '#' || starts_with(id, "launcher") || id == "retail")
        return false;
    while (at < line.size() && is_space(line[at]))
        ++at;
    size_t state_start = at;
    while (at < line.size() && std::isxdigit(static_cast<unsigned char>(line[at])))
        ++at;
    if (at == state_start)
        return false;
    // A state longer than a byte's digits keeps its low byte, as the game reads it.
    unsigned long state =
        std::strtoul(line.substr(state_start, std::min<size_t>(at - state_start, 8)).c_str(), nullptr, 16);
    while (at < line.size() && !is_space(line[at]))
        ++at; // the rest of a word that is not all digits
    // One separating space: the game writes an empty artist and title as the label " - ".
    if (at < line.size())
        ++at;
    std::string label = line.substr(at);
    if (label.empty() || label == " - ")
        label = id;
    out->id = id;
    out->state = static_cast<int>(state & 0xFF);
    out->label = label;
    return true;
}

} // namespace

Beatbox bb_parse(const std::string &bytes) {
    Beatbox beatbox;
    app::for_each_line(bytes, [&](std::string_view view) {
        const std::string line(view);
        if (line.empty() || line[0] == '#' || starts_with(line, "launcher"))
            return true;
        if (starts_with(line, "retail ")) {
            beatbox.retail = line;
            return true;
        }
        BeatboxSong song;
        if (song_row(line, &song))
            beatbox.songs.push_back(song);
        return true;
    });
    auto place = [](const BeatboxSong &s) { return (s.state & 3) ? s.state >> 2 : 999; };
    std::stable_sort(beatbox.songs.begin(), beatbox.songs.end(),
                     [&](const BeatboxSong &a, const BeatboxSong &b) { return place(a) < place(b); });
    return beatbox;
}

std::string bb_format(const std::string &profile, const std::string &retail, std::vector<BeatboxSong> &songs) {
    std::string text = "# The Beatbox of profile " + profile +
                       ", changed on the launcher's Songs page: the next load of the profile follows it.\r\n";
    if (!retail.empty())
        text += retail + "\r\n";
    text += "launcher 1\r\n";
    for (size_t i = 0; i < songs.size(); ++i) {
        BeatboxSong &song = songs[i];
        int place = static_cast<int>(std::min<size_t>(i, k_bb_last_place));
        song.state = (place << 2) | (bb_on(song) ? 3 : 2);
        char state[8];
        std::snprintf(state, sizeof state, "%02X", song.state);
        text += song.id + " " + state + " " + song.label + "\r\n";
    }
    return text;
}

std::vector<std::string> bb_profiles_in(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = app::text_of(it->path().filename());
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".txt") != 0 || name == "library.txt")
            continue;
        names.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string bb_read_file(const std::filesystem::path &file) {
    // A FIFO or device at a profile's name reads as an empty Beatbox, never waited on.
    std::string bytes;
    if (!app::os::read_file(file, k_bb_file_max, &bytes))
        return "";
    return bytes;
}

bool bb_write_file(const std::filesystem::path &file, const std::string &profile, const std::string &retail,
                   std::vector<BeatboxSong> &songs, std::string *error) {
    return app::os::replace_file(file, bb_format(profile, retail, songs), ".tmp", error);
}

int bb_count_on(const std::vector<BeatboxSong> &songs) {
    return static_cast<int>(std::count_if(songs.begin(), songs.end(), bb_on));
}

} // namespace pcui
