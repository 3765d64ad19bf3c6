// The Songs page's reading of a player's songs: the scan of the songs folder plus every song's tags, warm cache,
// side by side with TagLib reading the same tags of the same files in the same run, and the bytes each reads per file.
//
//   Sets      1024 MP3 of 3 to 8 MB with ID3v2.3 and ID3v1; 1024 mixed: FLAC with cover pictures, Ogg Vorbis, WAV
//   Readers   the scan alone; scan + song_read_tags; scan + TagLib; scan + the whole-head reading it replaced
//   Summary   milliseconds per set, the ratio to TagLib against its target, bytes read per file
//
// The files are generated in a temporary folder at start and removed at the end. Their music is a hole between the
// tags and a little real-looking data at each end, so 11 GB of songs take a few hundred megabytes of disk; the tag
// readers never look at the music, and the whole-head reading reads the hole as zeros.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app_os.h"
#include "song_files.h"
#include "song_library.h"
#include "song_scan_peer.h"

namespace {

namespace fs = std::filesystem;
using namespace song_files;

constexpr int k_files = SONG_LIBRARY_MAX;
constexpr uint64_t k_head = 4u * 1024u * 1024u;

// ---- Sets -------------------------------------------------------------------------------------------------------

struct Song {
    std::string path;
    std::string title; // what the tags say
    uint64_t size = 0;
};

struct Set {
    const char *name;
    fs::path root; // the data folder: its songs folder holds the files
    std::vector<Song> songs;
};

fs::path g_scratch;
Set g_sets[2] = {{"mp3", {}, {}}, {"mixed", {}, {}}};

// Between 3 and 8 MB, spread over the set.
uint64_t size_of(int i) { return 3000000 + uint64_t(i) * 5000000 / (k_files - 1); }

// MPEG audio frames: 128 kbit/s at 44.1 kHz, 417 bytes each.
std::string mpeg_frames(size_t bytes) {
    std::string frame = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
    std::string out;
    while (out.size() + frame.size() <= bytes)
        out += frame;
    return out;
}

// The file as its start, a hole, and its end.
void write_sparse(const fs::path &path, const std::string &start, const std::string &end, uint64_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << start;
    out.seekp(static_cast<std::streamoff>(size - end.size()));
    out << end;
}

std::string text_frame(const char *id, int i, const std::string &text) {
    // Latin-1 and UTF-16 with a byte-order mark, as taggers write them.
    if (i % 2 == 0)
        return frame(3, id, 0, text);
    std::u16string wide(text.begin(), text.end());
    return frame(3, id, 1, utf16le_bom(wide));
}

Song mp3_song(const fs::path &folder, int i) {
    Song song;
    song.title = "Song Number " + std::to_string(i);
    song.size = size_of(i);
    std::string tag = text_frame("TIT2", i, song.title) + text_frame("TPE1", i, "Artist " + std::to_string(i % 40)) +
                      text_frame("TALB", i, "Album " + std::to_string(i % 90)) + frame(3, "TRCK", 0, "3/12") +
                      frame(3, "TYER", 0, "2019") + frame(3, "TCON", 0, "Rock") +
                      frame(3, "COMM", 0, std::string("eng\0", 4) + "Ripped for the bench");
    std::string start = id3v2(3, tag + std::string(2048, '\0')) + mpeg_frames(64 * 1024);
    std::string end = mpeg_frames(64 * 1024) + id3v1(song.title, "Artist", "Album");
    song.path = (folder / ("track " + std::to_string(i) + ".mp3")).u8string();
    write_sparse(fs::u8path(song.path), start, end, song.size);
    return song;
}

std::vector<std::string> comments_for(int i, const std::string &title) {
    return {"TITLE=" + title, "ARTIST=Artist " + std::to_string(i % 40),   "ALBUM=Album " + std::to_string(i % 90),
            "DATE=2019",      "TRACKNUMBER=" + std::to_string(i % 12 + 1), "GENRE=Rock"};
}

Song flac_song(const fs::path &folder, int i, std::mt19937 &random) {
    Song song;
    song.title = "Flac Number " + std::to_string(i);
    song.size = size_of(i);
    // Covers of 60 to 300 KB, after the comments as most taggers write them.
    size_t cover = 60 * 1024 + random() % (240 * 1024);
    std::string start = flac_blocks({{4, vorbis_comment_block(comments_for(i, song.title))},
                                     {6, picture_block(cover)},
                                     {1, std::string(8192, '\0')}}) +
                        std::string("\xFF\xF8\x69\x18", 4) + std::string(64 * 1024, '\x33');
    song.path = (folder / ("flac " + std::to_string(i) + ".flac")).u8string();
    write_sparse(fs::u8path(song.path), start, std::string(4096, '\x33'), song.size);
    return song;
}

Song ogg_song(const fs::path &folder, int i, const std::vector<std::string> &headers) {
    Song song;
    song.title = "Ogg Number " + std::to_string(i);
    song.size = size_of(i);
    std::vector<std::string> packets = headers;
    packets[1] = vorbis_comments(comments_for(i, song.title));
    song.path = (folder / ("ogg " + std::to_string(i) + ".ogg")).u8string();
    write_sparse(fs::u8path(song.path), ogg_stream(packets), std::string(4096, '\x33'), song.size);
    return song;
}

Song wav_song(const fs::path &folder, int i) {
    Song song;
    song.title = "Wav Number " + std::to_string(i);
    song.size = size_of(i);
    std::string fmt =
        riff_chunk("fmt ", std::string("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00", 16));
    std::string info = riff_chunk("LIST", "INFO" + sub_chunk("INAM", song.title) + sub_chunk("IART", "Artist") +
                                              sub_chunk("IPRD", "Album"));
    // Half with the list before the music, half after it (where a file past the head keeps it out of reach).
    bool before = i % 2 == 0;
    std::string lead = fmt + (before ? info : "");
    uint64_t data = song.size - 12 - lead.size() - 8 - (before ? 0 : info.size());
    data &= ~uint64_t(1);
    song.size = 12 + lead.size() + 8 + data + (before ? 0 : info.size());
    std::string start = "RIFF" + le32(uint32_t(song.size - 8)) + "WAVE" + lead + "data" + le32(uint32_t(data)) +
                        std::string(4096, '\x11');
    std::string end = std::string(4096, '\x11') + (before ? "" : info);
    if (!before && song.size > k_head)
        song.title = "wav " + std::to_string(i); // out of the head's reach
    song.path = (folder / ("wav " + std::to_string(i) + ".wav")).u8string();
    write_sparse(fs::u8path(song.path), start, end, song.size);
    return song;
}

bool make_sets(std::string *error) {
    std::random_device seed;
    g_scratch = fs::temp_directory_path() / ("olvane-song-bench-" + std::to_string(seed()));
    std::string fixture;
    if (!app::os::read_file(fs::u8path(OLVANE_OGG_FIXTURE), 1 << 20, &fixture)) {
        *error = "cannot read " + std::string(OLVANE_OGG_FIXTURE);
        return false;
    }
    std::vector<std::string> headers = ogg_packets_of(fixture);
    if (headers.size() != 3) {
        *error = "the Ogg fixture does not hold three headers";
        return false;
    }
    std::mt19937 random(7);
    g_sets[0].root = g_scratch / "mp3";
    g_sets[1].root = g_scratch / "mixed";
    for (int i = 0; i < k_files; ++i)
        g_sets[0].songs.push_back(mp3_song(g_sets[0].root / "songs" / "album", i));
    for (int i = 0; i < k_files; ++i) {
        fs::path folder = g_sets[1].root / "songs";
        if (i % 3 == 0)
            g_sets[1].songs.push_back(flac_song(folder / "flac", i, random));
        else if (i % 3 == 1)
            g_sets[1].songs.push_back(ogg_song(folder / "ogg", i, headers));
        else
            g_sets[1].songs.push_back(wav_song(folder / "wav", i));
    }
    return true;
}

// ---- Readers ----------------------------------------------------------------------------------------------------

enum Reader { Scan, Tags, Peer, Whole, k_readers };
const char *const k_reader_names[] = {"scan", "scan+tags", "scan+peer", "scan+whole head"};

// Per set and reader: the milliseconds of every timed pass, and the bytes read per file.
std::vector<double> g_ms[2][k_readers];
double g_bytes[2][k_readers];

std::vector<SongEntry> scan(const Set &set) {
    std::vector<SongEntry> entries(SONG_LIBRARY_MAX);
    int n = song_library_scan_folders(set.root.u8string().c_str(), "", entries.data(), SONG_LIBRARY_MAX);
    entries.resize(static_cast<size_t>(std::max(n, 0)));
    return entries;
}

struct Counted {
    app::os::InFile file;
    uint64_t bytes = 0;
};
long long counted_read(void *c, unsigned long long offset, void *out, size_t size) {
    Counted &counted = *static_cast<Counted *>(c);
    std::string bytes;
    if (!app::os::read_in(counted.file, offset, size, &bytes))
        return -1;
    std::memcpy(out, bytes.data(), bytes.size());
    counted.bytes += bytes.size();
    return static_cast<long long>(bytes.size());
}

// One pass of a reader over a set: false (with the reason) when a file did not read as it should.
bool pass(const Set &set, Reader reader, uint64_t *bytes, std::string *error) {
    std::vector<SongEntry> entries = scan(set);
    if (entries.size() != set.songs.size()) {
        *error = std::to_string(entries.size()) + " of " + std::to_string(set.songs.size()) + " files found";
        return false;
    }
    std::map<std::string, const Song *> expected;
    if (bytes)
        for (const Song &song : set.songs)
            expected[song.path] = &song;
    for (const SongEntry &entry : entries) {
        SongTags tags{};
        PeerTags peer;
        bool read = true;
        if (reader == Tags) {
            read = song_read_tags(entry.path, &tags) == 1;
        } else if (reader == Whole) {
            read = song_read_tags_whole(entry.path, &tags) == 1;
        } else if (reader == Peer) {
            read = peer_read(entry.path, &peer);
            benchmark::DoNotOptimize(peer.title.data());
        }
        benchmark::DoNotOptimize(tags.title);
        if (!read) {
            *error = std::string(k_reader_names[reader]) + " cannot read " + entry.path;
            return false;
        }
        if (!bytes)
            continue;
        // The checking pass: the titles come out as written, and the bytes are counted.
        const Song &song = *expected[entry.path];
        if (reader == Tags) {
            Counted counted;
            if (!app::os::open_in(fs::u8path(entry.path), &counted.file)) {
                *error = std::string("cannot open ") + entry.path;
                return false;
            }
            song_read_tags_at(entry.path, counted.file.size, counted_read, &counted, &tags);
            app::os::close_in(counted.file);
            *bytes += counted.bytes;
        } else if (reader == Whole) {
            *bytes += std::min(song.size, k_head) + (song.size > k_head ? 128 : 0);
        } else if (reader == Peer) {
            *bytes += peer.bytes;
        }
        if ((reader == Tags || reader == Whole) && song.title != tags.title) {
            *error = std::string(entry.path) + ": title \"" + tags.title + "\", not \"" + song.title + "\"";
            return false;
        }
    }
    return true;
}

void BM_Songs(benchmark::State &state, int set_index, Reader reader) {
    const Set &set = g_sets[set_index];
    if (reader == Peer && peer_name().empty()) {
        state.SkipWithError("built without TagLib (Debian's libtag1-dev): no comparison");
        return;
    }
    // The checking pass also warms the cache for what this reader reads.
    std::string error;
    uint64_t bytes = 0;
    if (!pass(set, reader, &bytes, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    g_bytes[set_index][reader] = double(bytes) / double(set.songs.size());
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!pass(set, reader, nullptr, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        g_ms[set_index][reader].push_back(took.count());
    }
    state.counters["files"] = double(set.songs.size());
    state.counters["bytes_per_file"] = g_bytes[set_index][reader];
}

// ---- Summary ----------------------------------------------------------------------------------------------------

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string kib(double bytes) {
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.2f MiB", bytes / 1024 / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024);
    return text;
}

void summary() {
    const double targets[2] = {1.5, 2.0};
    std::string peer = peer_name();
    std::printf("\nSong scan and tags, %d files a set, warm cache (medians):\n", k_files);
    std::printf("  %-6s %10s %11s %12s %12s %13s %7s %7s\n", "set", "scan", "scan+tags", "scan+peer", "tags/peer",
                "scan+whole", "ratio", "target");
    auto ms = [](const std::vector<double> &v) {
        char text[32];
        if (v.empty())
            return std::string("-");
        std::snprintf(text, sizeof text, "%.1f ms", median(v));
        return std::string(text);
    };
    for (int s = 0; s < 2; ++s) {
        const std::vector<double> *m = g_ms[s];
        double scan_ms = median(m[Scan]), tags = median(m[Tags]), with_peer = median(m[Peer]);
        std::string tags_only = "-", ratio = "-", verdict;
        if (!m[Tags].empty() && !m[Peer].empty()) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", tags / with_peer);
            ratio = text;
            verdict = tags / with_peer <= targets[s] ? "within" : "OVER";
            if (!m[Scan].empty() && with_peer > scan_ms) {
                std::snprintf(text, sizeof text, "%.2f", (tags - scan_ms) / (with_peer - scan_ms));
                tags_only = text;
            }
        }
        std::printf("  %-6s %10s %11s %12s %12s %13s %7s %7.1f %s\n", g_sets[s].name, ms(m[Scan]).c_str(),
                    ms(m[Tags]).c_str(), ms(m[Peer]).c_str(), tags_only.c_str(), ms(m[Whole]).c_str(), ratio.c_str(),
                    targets[s], verdict.c_str());
    }
    std::printf("\nBytes read per file:\n  %-6s %12s %12s %12s\n", "set", "tags", peer.empty() ? "peer" : peer.c_str(),
                "whole head");
    auto bytes = [](int s, Reader r) { return g_ms[s][r].empty() ? std::string("-") : kib(g_bytes[s][r]); };
    for (int s = 0; s < 2; ++s)
        std::printf("  %-6s %12s %12s %12s\n", g_sets[s].name, bytes(s, Tags).c_str(), bytes(s, Peer).c_str(),
                    bytes(s, Whole).c_str());
    std::printf("\n(ratio: scan+tags over scan+peer; tags/peer: the same without the shared scan)\n");
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::string error;
    if (!make_sets(&error)) {
        std::fprintf(stderr, "song_scan_bench: %s\n", error.c_str());
        return 1;
    }
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < k_readers; ++r) {
            std::string name = std::string("Songs/") + g_sets[s].name + "/" +
                               (r == Peer && !peer_name().empty() ? "scan+" + peer_name() : k_reader_names[r]);
            auto *bench = benchmark::RegisterBenchmark(name.c_str(), BM_Songs, s, static_cast<Reader>(r));
            bench->Unit(benchmark::kMillisecond)->UseRealTime();
            // The whole head is 4 MiB a file: a few passes tell enough.
            if (r == Whole)
                bench->Iterations(3);
        }
    benchmark::RunSpecifiedBenchmarks();
    summary();
    std::error_code ec;
    fs::remove_all(g_scratch, ec);
    benchmark::Shutdown();
    return 0;
}
