// The song scan's worker: lists the folders, then reads each song's tags unless an earlier scan read the same file.
#include "song_scan.h"

#include "paths.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace pcui {

namespace {

// The file's size and modification time; false when they cannot be told (no regular file there, for one).
bool file_key(const std::string &path, KnownSong *key) {
    std::error_code ec;
    const std::filesystem::path file = app::path_of(path);
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return false;
    key->size = std::filesystem::file_size(file, ec);
    if (ec)
        return false;
    key->modified = static_cast<int64_t>(std::filesystem::last_write_time(file, ec).time_since_epoch().count());
    return !ec;
}

void scan_work(const std::shared_ptr<ScanJob> &job) {
    std::vector<SongEntry> entries(SONG_LIBRARY_MAX);
    int n = song_library_scan_folders(job->data.c_str(), job->folders.c_str(), entries.data(), SONG_LIBRARY_MAX);
    job->total = n;
    std::vector<SongRow> rows;
    rows.reserve(static_cast<size_t>(n));
    KnownTags learned;
    for (int i = 0; i < n && !job->stop; ++i) {
        SongRow row{};
        row.entry = entries[static_cast<size_t>(i)];
        const std::string path = row.entry.path;
        KnownSong key;
        bool keyed = file_key(path, &key);
        auto was = job->known.find(path);
        if (keyed && was != job->known.end() && was->second.size == key.size && was->second.modified == key.modified) {
            row.tags = was->second.tags;
            learned.emplace(path, was->second);
        } else if (song_read_tags(row.entry.path, &row.tags)) {
            key.tags = row.tags;
            if (keyed)
                learned.emplace(path, key);
        } else {
            std::strcpy(row.tags.title, "(cannot read)");
        }
        rows.push_back(row);
        job->done = i + 1;
    }
    {
        std::lock_guard<std::mutex> hold(job->lock);
        job->rows = std::move(rows);
        job->learned = std::move(learned);
    }
    job->finished = true;
}

void scan_worker(std::shared_ptr<ScanJob> job) {
    try {
        scan_work(job);
    } catch (...) {
        // Out of memory: the list stays empty rather than the scan never ending.
        job->finished = true;
    }
}

} // namespace

std::shared_ptr<ScanJob> song_scan_start(const std::string &data, const std::string &folders, const KnownTags &known) {
    auto job = std::make_shared<ScanJob>();
    job->data = data;
    job->folders = folders;
    job->known = known;
    try {
        std::thread(scan_worker, job).detach();
    } catch (...) {
        scan_worker(job); // no thread to be had: read here, as slow as that is
    }
    return job;
}

bool song_scan_take(ScanJob &job, std::vector<SongRow> *rows, KnownTags *known) {
    if (!job.finished)
        return false;
    std::lock_guard<std::mutex> hold(job.lock);
    *rows = std::move(job.rows);
    *known = std::move(job.learned);
    return true;
}

} // namespace pcui
