// The free-space review: the check on a worker, and the answer the wizard's line polls for each frame.
//
//   Amounts and verdict   space_verdict
//   Paths                 existing_parent, contains_path
//   The check             review_space (the one place an exception is caught, turned into an answer)
//   The page's answer     space_review_poll, space_review_recheck and what the wizard reads of them
#include "free_space.h"

#include "setup_runs.h"

#include "ascii_case.h"

#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

// Both lines repeat the refusals of space_verdict word for word, the first with HD on a shared
// drive and the second with two drives, so a change of wording there belongs here too.
const char *const k_space_longest_answers[] = {
    "Not enough free space. Setup working space: 9999.9 GiB required; 99999.9 GiB available on the destination drive. "
    "Includes the game-copy space and temporary build files and optional HD generation.",
    "Not enough free space. Install drive: 12 GiB required, 99999.9 GiB available. Data drive: 9999.9 GiB required, "
    "99999.9 GiB available. Includes temporary working space.",
    nullptr,
};

namespace {

constexpr uint64_t k_gib = 1073741824ull;
// The figure is also written out as "12 GiB" in the two-drive message of space_verdict and in the
// longest answers above; all of them have to change together.
constexpr uint64_t k_build_bytes = 12 * k_gib;
constexpr uint64_t k_content_extra = 1 * k_gib;
constexpr uint64_t k_hd_extra = 15 * k_gib;

// Shared by the page's functions only: the worker gets its choices as arguments and answers
// through the future, so none of this needs a lock. `g_space_key` names the choices `g_space`
// answers, `g_space_running_key` those the job was started with.
std::future<SpaceReview> g_space_job;
SpaceReview g_space;
std::string g_space_key;
std::string g_space_running_key;

double in_gib(uint64_t bytes) { return static_cast<double>(bytes) / static_cast<double>(k_gib); }

std::string printed(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char *format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A filesystem query's failure, in the words the player reads after "Could not check locations: ".
SpaceReview failed(const std::string &what, const fs::path &path, const std::error_code &ec) {
    return {false, "Could not check locations: " + what + " " + path.u8string() + " (" + ec.message() + ")"};
}

// With drive letters, "D:" and "d:" count as one drive. Where paths have no root name both sides
// are empty and compare equal, which picks the single-drive sum.
bool same_root_name(const fs::path &a, const fs::path &b) {
    return same_ignoring_case(a.root_name().u8string(), b.root_name().u8string());
}

// The line breaks keep text moved from one field to the next from giving the same key. They also
// mean a key is never empty, which space_review_recheck relies on.
std::string choices_key() { return std::string(g_dump) + "\n" + g_root + "\n" + g_data + (g_hd ? "1" : "0"); }

// A missing entry is no failure; any other refusal of the query is one, named by `ec`.
bool not_there(const std::error_code &ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

bool regular_file_at(const fs::path &path, std::error_code &ec) {
    fs::file_status status = fs::status(path, ec);
    // Callers take a set `ec` as a failed check, so a merely absent file must come back as a plain
    // false with `ec` cleared.
    if (not_there(ec))
        ec.clear();
    return !ec && fs::is_regular_file(status);
}

bool job_pending() { return g_space_job.valid(); }

// Cheap refusals come first and the walk over the game copy late, so a bad choice of folders is
// answered without measuring anything. The paths are resolved first because contains_path compares
// names only; the weak form also accepts folders that setup has yet to create.
SpaceReview check(const std::string &dump, const std::string &root, const std::string &data, bool hd) {
    std::error_code ec;
    fs::path source = fs::weakly_canonical(fs::u8path(dump), ec);
    if (ec)
        return failed("could not resolve", fs::u8path(dump), ec);
    fs::path install = fs::weakly_canonical(fs::u8path(root), ec);
    if (ec)
        return failed("could not resolve", fs::u8path(root), ec);
    fs::path storage = fs::weakly_canonical(fs::u8path(data), ec);
    if (ec)
        return failed("could not resolve", fs::u8path(data), ec);

    // contains_path looks one way only, so each of the three pairs is asked in both directions.
    // Equal paths are refused by the same test.
    if (contains_path(install, storage) || contains_path(storage, install) || contains_path(source, install) ||
        contains_path(install, source) || contains_path(source, storage) || contains_path(storage, source))
        return {false, "Choose separate, non-nested folders for your game copy, installation and game data."};

    fs::file_status source_status = fs::status(source, ec);
    if (ec && !not_there(ec))
        return failed("could not read", source, ec);
    if (!fs::exists(source_status))
        return {false, "The selected game copy was not found."};

    uint64_t bytes = 0;
    // When this file exists the game copy is not measured and `bytes` stays 0, so the content
    // needs just the fixed extras: 1 GiB, or 16 GiB with HD.
    bool extracted_before = regular_file_at(storage / "extraction-state.json", ec);
    if (ec)
        return failed("could not read", storage / "extraction-state.json", ec);
    if (!extracted_before) {
        if (fs::is_directory(source_status)) {
            const bool xbe = regular_file_at(source / "default.xbe", ec);
            if (ec)
                return failed("could not read", source / "default.xbe", ec);
            if (!xbe)
                return {false, "Choose the extracted Xbox folder containing default.xbe."};
            fs::recursive_directory_iterator it(source, ec), end;
            if (ec)
                return failed("could not walk", source, ec);
            // A failed increment turns the iterator into the end one, so the loop can stop with
            // `ec` set. The test after the loop catches that; without it a partly walked copy
            // would pass with too small a sum.
            for (; it != end; it.increment(ec)) {
                if (ec)
                    return failed("could not walk", source, ec);
                const bool regular = regular_file_at(it->path(), ec);
                if (ec)
                    return failed("could not read", it->path(), ec);
                if (!regular)
                    continue;
                uint64_t size = it->file_size(ec);
                if (ec)
                    return failed("could not measure", it->path(), ec);
                bytes += size;
            }
            if (ec)
                return failed("could not walk", source, ec);
        } else {
            bytes = fs::file_size(source, ec);
            if (ec)
                return failed("could not measure", source, ec);
        }
    }

    // The free-space query needs a path that exists, and the chosen folders may not yet, so their
    // nearest existing parents stand in for them, for the drive comparison too.
    fs::path a = existing_parent(install);
    fs::path b = existing_parent(storage);
    fs::space_info on_a = fs::space(a, ec);
    if (ec)
        return failed("could not ask the free space of", a, ec);
    fs::space_info on_b = fs::space(b, ec);
    if (ec)
        return failed("could not ask the free space of", b, ec);
    return space_verdict(bytes, hd, same_root_name(a, b), on_a.available, on_b.available);
}

} // namespace

// ---- Amounts and verdict ------------------------------------------------------------------------------------------

SpaceReview space_verdict(uint64_t copy_bytes, bool hd, bool same, uint64_t install_free, uint64_t data_free) {
    // For a 4 GiB copy without HD, `content` is 4 + 1 = 5 GiB. On one drive the needs add up to
    // 17.0 GiB; on two, the install drive needs 12 and the data drive 5. HD adds 15 to the
    // content, making 32.0 on one drive. Exactly the required amount is enough.
    uint64_t build = k_build_bytes;
    uint64_t content = copy_bytes + k_content_extra + (hd ? k_hd_extra : 0);
    std::string message;
    bool fits;
    if (same) {
        message = printed("Setup working space: %.1f GiB required; %.1f GiB available on the destination drive. "
                          "Includes the game-copy space and temporary build files%s.",
                          in_gib(build + content), in_gib(install_free), hd ? " and optional HD generation" : "");
        fits = install_free >= build + content;
    } else {
        message = printed("Install drive: 12 GiB required, %.1f GiB available. Data drive: %.1f GiB required, %.1f GiB "
                          "available. Includes temporary working space.",
                          in_gib(install_free), in_gib(content), in_gib(data_free));
        fits = install_free >= build && data_free >= content;
    }
    return {fits, fits ? message : "Not enough free space. " + message};
}

// ---- Paths --------------------------------------------------------------------------------------------------------

fs::path existing_parent(const fs::path &p) {
    // If only "D:/Games" exists, "D:/Games/New/Data" climbs two steps and gives "D:/Games". A
    // query that fails counts as not existing and climbs on. The climb ends at a root, which is
    // its own parent, or at an empty path when a relative one runs out.
    fs::path at = p;
    for (;;) {
        std::error_code ec;
        if (at.empty() || fs::exists(at, ec))
            return at;
        fs::path up = at.parent_path();
        if (up == at)
            return at;
        at = up;
    }
}

// Comparing whole elements keeps "D:/Games" from containing "D:/Games2", which a text prefix test
// would accept. An empty `a` contains every path.
bool contains_path(const fs::path &a, const fs::path &b) {
    // A typed trailing separator leaves an empty last element; it names the same folder.
    auto ai = a.begin(), bi = b.begin();
    auto skip_empty = [](fs::path::iterator &it, const fs::path::iterator &end) {
        while (it != end && it->empty())
            ++it;
    };
    for (;;) {
        skip_empty(ai, a.end());
        skip_empty(bi, b.end());
        // Tested before the end of `b`, so that equal paths, which run out together, count as
        // contained.
        if (ai == a.end())
            return true;
        if (bi == b.end() || *ai != *bi)
            return false;
        ++ai;
        ++bi;
    }
}

// ---- The check ----------------------------------------------------------------------------------------------------

SpaceReview review_space(std::string dump, std::string root, std::string data, bool hd) {
    // An exception let out of here would be kept in the future and thrown again by `get()` in the
    // page's poll.
    try {
        return check(dump, root, data, hd);
    } catch (const std::exception &e) {
        return {false, std::string("Could not check locations: ") + e.what()};
    } catch (...) {
        return {false, "Could not check locations: an unknown failure"};
    }
}

// ---- The page's line ----------------------------------------------------------------------------------------------

bool space_review_valid() { return g_space.valid && g_space_key == choices_key(); }

bool space_review_pending() { return job_pending(); }

// The key is taken once, so taking an answer, starting a review and choosing the line all judge
// the same choices.
std::string space_review_poll() {
    std::string key = choices_key();
    // A wait of zero seconds only asks whether the worker is done, so the frame is never held up.
    if (job_pending() && g_space_job.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        SpaceReview answer = g_space_job.get(); // leaves the job empty: no longer pending
        // An answer for choices changed in the meantime is dropped; the block below then starts a
        // review for the current ones in the same call.
        if (g_space_running_key == key) {
            g_space = answer;
            g_space_key = key;
        }
    }
    // One review at a time: replacing a future from `std::async` whose work still runs would block
    // until that work ends.
    if (g_space_key != key && !job_pending()) {
        g_space = SpaceReview{};
        g_space_running_key = key;
        try {
            // The fields are copied into strings here, before the worker starts, so edits the
            // player makes meanwhile cannot reach it.
            g_space_job = std::async(std::launch::async, review_space, std::string(g_dump), std::string(g_root),
                                     std::string(g_data), g_hd);
        } catch (const std::exception &e) {
            // No worker could be had: answer at once, so the page does not wait for a review that never runs.
            g_space = {false, std::string("Could not check locations: ") + e.what()};
            // Marks the failure as the answer for these choices, so later polls show it rather
            // than trying a new worker each frame.
            g_space_key = key;
        }
    }
    return g_space_key == key ? g_space.text : "Checking selected locations and free space...";
}

void space_review_recheck() {
    // An empty key matches no choices, so the old answer stops counting at once and the page shows
    // the waiting line until a review's answer is taken.
    g_space_key.clear();
    g_space.valid = false;
}

} // namespace app
