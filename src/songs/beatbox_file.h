// A game profile's Beatbox file in song-state: which songs the profile's jukebox plays and in which order. The game
// writes it too, so its "retail " line is kept as it was. No UI here: the Songs page draws from these records.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pcui {

// The most songs one Beatbox may have switched on.
constexpr int k_bb_on_limit = 35;
// The last place the launcher writes; every later song shares it.
constexpr int k_bb_last_place = 62;
// A Beatbox file is a few kilobytes; past this bound the rest is not read.
constexpr size_t k_bb_file_max = 1024 * 1024;

struct BeatboxSong {
    std::string id; // at most 31 characters
    std::string label;
    int state = 0; // bits 0-1: 0 never arranged, 1 or 3 on, 2 off; bits 2-7: its place
};

struct Beatbox {
    std::vector<BeatboxSong> songs; // in Beatbox order
    std::string retail;             // the game's "retail " line, verbatim ("" when none)
};

inline bool bb_on(const BeatboxSong &song) {
    int low = song.state & 3;
    return low == 1 || low == 3;
}

// Reads a Beatbox file's bytes: comments and "launcher" lines skipped, the last "retail " line kept, songs ordered
// by place with the never-arranged ones after the rest in file order.
Beatbox bb_parse(const std::string &bytes);
// The file's text for a profile, with each song's state rewritten to its index's place and its on/off bits.
std::string bb_format(const std::string &profile, const std::string &retail, std::vector<BeatboxSong> &songs);
// The profiles of a Beatbox folder: every "<name>.txt" but library.txt, sorted by bytes.
std::vector<std::string> bb_profiles_in(const std::filesystem::path &folder);
// The whole file up to its bound; "" when it cannot be opened.
std::string bb_read_file(const std::filesystem::path &file);
// Writes bb_format's text over the profile's file through a flushed temporary file; false with the reason.
bool bb_write_file(const std::filesystem::path &file, const std::string &profile, const std::string &retail,
                   std::vector<BeatboxSong> &songs, std::string *error);
int bb_count_on(const std::vector<BeatboxSong> &songs);

} // namespace pcui
