// Changes of several renames in the app's home folder: placing the app and the update's
// swap. One copy of the app changes a home at a time, under the home's lock; the renames of a change are written to
// the home before the first of them, and the list goes only once the last is made, so that the next start of any copy
// finishes a change that a crash or a kill left half done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The home's lock file and the file that holds the renames of a change under way.
inline constexpr const char *k_home_lock = "place.lock";
inline constexpr const char *k_home_moves = "place-steps.txt";

// The home's lock while it lives.
struct HomeLock {
    intptr_t handle = -1;
    HomeLock() = default;
    ~HomeLock();
    HomeLock(const HomeLock &) = delete;
    HomeLock &operator=(const HomeLock &) = delete;
    void release();
};

enum class Locked { Yes, Busy, Unwritable };
// Waits up to `wait_ms` for the lock of `home` (an existing folder). Busy: another copy kept it all that time;
// Unwritable: no file can be made in the folder (nothing in it can be changed either).
Locked lock_home(const std::filesystem::path &home, unsigned long wait_ms, HomeLock *lock);
// How long a copy waits for another one that places or unpacks the app (an unpack of the real payload takes a while).
inline constexpr unsigned long k_home_wait_ms = 180000;

// One rename, the names relative to the home; `replace` renames over a file that is there.
struct Move {
    std::string from, to;
    bool replace = false;
};
bool operator==(const Move &a, const Move &b);

// How a change renames and waits between tries; tests replace both.
struct MoveOps {
    bool (*rename)(const std::filesystem::path &from, const std::filesystem::path &to, std::string *error);
    void (*pause)(unsigned ms);
};
MoveOps default_move_ops();

// The text of the list file, and the list read back; false when the text is not a list of moves of plain names
// inside the home (one folder deep at most, as ".update/payload").
std::string moves_text(const std::vector<Move> &moves);
bool parse_moves(const std::string &text, std::vector<Move> *moves);

// Makes `moves` in `home` as one change. A rename that fails is tried for about ten seconds (a scanner may hold a
// fresh file) unless its source is missing; then the moves made are undone in reverse. "" or the system's reason, with
// the move that failed in `*failed`.
std::string make_moves(const std::filesystem::path &home, const std::vector<Move> &moves, const MoveOps &ops,
                       Move *failed = nullptr);
// With the lock held: finishes the change an earlier run left half done in `home` (undoes it when a rename will not
// go), and puts back a program or payload that was moved aside and never replaced. True when something was done.
bool finish_moves(const std::filesystem::path &home, const std::string &program_name, const MoveOps &ops);

} // namespace app
