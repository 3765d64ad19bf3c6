// The reading of the player's songs off the frame loop: the folders listed, then every song's tags, on a worker
// thread, keeping what earlier scans of this process read by path, size and modification time.
#pragma once

#include "song_library.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pcui {

struct SongRow {
    SongEntry entry;
    SongTags tags;
};

// Tags read in this process, by path, with the size and modification time the file had: a file that still has both
// is not read again.
struct KnownSong {
    uint64_t size = 0;
    int64_t modified = 0;
    SongTags tags{};
};
using KnownTags = std::unordered_map<std::string, KnownSong>;

// One scan. The worker touches only its job (which it co-owns, so the job outlives the page's interest in it) and
// the files; the page reads the counts without a lock and takes the rows with song_scan_take once `finished` is set.
struct ScanJob {
    std::string data;           // the data folder
    std::string folders;        // the [songs] folders text
    KnownTags known;            // the worker's own copy of what earlier scans read
    std::atomic<int> total{-1}; // songs found; -1 while the folders are listed
    std::atomic<int> done{0};   // songs whose tags are read
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::mutex lock;
    std::vector<SongRow> rows; // under `lock`
    KnownTags learned;         // under `lock`: what the next scan may keep
};

// Starts listing `folders` of the data folder `data` and reading every song's tags on a worker, keeping what `known`
// holds for files unchanged since; without a thread to be had it reads here.
std::shared_ptr<ScanJob> song_scan_start(const std::string &data, const std::string &folders, const KnownTags &known);
// A finished scan's rows and what it learned; false while it runs.
bool song_scan_take(ScanJob &job, std::vector<SongRow> *rows, KnownTags *known);

} // namespace pcui
