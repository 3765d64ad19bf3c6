// Changes of several renames in the app's home folder, under the home's lock and with their list kept on disk until
// the last rename is made.
//
//   Lock       lock_home, HomeLock
//   List       moves_text, parse_moves
//   Change     make_moves, finish_moves
#include "home_moves.h"
#include "log_line.h"

#include "record_file.h"

#include "app_os.h"
#include "paths.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr int k_rename_tries = 40;
constexpr unsigned k_rename_pause_ms = 250;

bool exists_at(const fs::path &path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool plain_rename(const fs::path &from, const fs::path &to, std::string *error) {
    return os::rename_path(from, to, error);
}

void plain_pause(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A file scanner may hold a freshly written file for a moment; a source that is not there will not come.
bool rename_patiently(const fs::path &from, const fs::path &to, const MoveOps &ops, std::string *why) {
    for (int tries = 0; tries < k_rename_tries; ++tries) {
        if (ops.rename(from, to, why))
            return true;
        if (!exists_at(from))
            return false;
        ops.pause(k_rename_pause_ms);
    }
    return false;
}

// A name inside the home: one plain name, or one below a folder of the home (".update/payload").
bool plain_name(const std::string &name) {
    if (name.empty() || name.size() > 255)
        return false;
    int parts = 1;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\' && name[i] != ':' &&
            static_cast<unsigned char>(name[i]) >= 0x20)
            continue;
        if (i < name.size() && name[i] != '/')
            return false;
        std::string part = name.substr(start, i - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (i < name.size())
            ++parts;
        start = i + 1;
    }
    return parts <= 2;
}

void undo(const fs::path &home, const std::vector<Move> &moves, size_t made, const MoveOps &ops) {
    for (size_t back = made; back-- > 0;) {
        if (moves[back].replace)
            continue; // what it replaced is gone; only the last moves replace, and nothing comes after them
        std::string lost;
        const fs::path from = home / path_of(moves[back].from), to = home / path_of(moves[back].to);
        if (exists_at(to) && !exists_at(from))
            ops.rename(to, from, &lost);
    }
}

void forget_moves(const fs::path &home) {
    std::string ignored;
    os::remove_path(home / k_home_moves, &ignored);
}

} // namespace

// ---- Lock -----------------------------------------------------------------------------------------------------------

HomeLock::~HomeLock() { release(); }

void HomeLock::release() {
    os::unlock_file(handle);
    handle = -1;
}

Locked lock_home(const fs::path &home, unsigned long wait_ms, HomeLock *lock) {
    lock->release();
    // The probe first: a lock file that cannot be made would otherwise look like one another copy holds.
    if (!os::writable(home))
        return Locked::Unwritable;
    bool said = false;
    for (unsigned long waited = 0;; waited += 200) {
        bool held = false;
        lock->handle = os::lock_file(home / k_home_lock, &held);
        if (lock->handle != -1)
            return Locked::Yes;
        if (!held)
            return Locked::Unwritable;
        if (waited >= wait_ms)
            return Locked::Busy;
        if (!said) {
            app::log_line("APP", "waiting for another copy of the app that is changing %s", text_of(home).c_str());
            said = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// ---- List -----------------------------------------------------------------------------------------------------------

bool operator==(const Move &a, const Move &b) { return a.from == b.from && a.to == b.to && a.replace == b.replace; }

MoveOps default_move_ops() { return MoveOps{plain_rename, plain_pause}; }

std::string moves_text(const std::vector<Move> &moves) {
    std::string text;
    for (const Move &move : moves)
        text += std::string(move.replace ? "replace" : "rename") + "\t" + move.from + "\t" + move.to + "\n";
    // The last line tells a whole list from one a crash cut short.
    return text + "end\n";
}

bool parse_moves(const std::string &text, std::vector<Move> *moves) {
    moves->clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return false; // cut short
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line == "end")
            return start == text.size() && !moves->empty();
        size_t first = line.find('\t'), second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos)
            return false;
        Move move;
        std::string kind = line.substr(0, first);
        move.from = line.substr(first + 1, second - first - 1);
        move.to = line.substr(second + 1);
        if ((kind != "rename" && kind != "replace") || !plain_name(move.from) || !plain_name(move.to) ||
            moves->size() >= 16)
            return false;
        move.replace = kind == "replace";
        moves->push_back(move);
    }
    return false; // no end line: cut short
}

// ---- Change ---------------------------------------------------------------------------------------------------------

std::string make_moves(const fs::path &home, const std::vector<Move> &moves, const MoveOps &ops, Move *failed) {
    std::string why;
    // Written whole as a new file (its end line tells a cut one) before the first rename.
    if (!os::remove_path(home / k_home_moves, &why) || !os::write_file(home / k_home_moves, moves_text(moves), &why)) {
        if (failed)
            *failed = moves.empty() ? Move{} : moves.front();
        return why;
    }
    for (size_t made = 0; made < moves.size(); ++made) {
        const fs::path from = home / path_of(moves[made].from), to = home / path_of(moves[made].to);
        if (rename_patiently(from, to, ops, &why))
            continue;
        if (why.empty())
            why = "it is not there";
        app::log_line("APP", "could not rename %s to %s: %s", text_of(from).c_str(), text_of(to).c_str(), why.c_str());
        undo(home, moves, made, ops);
        forget_moves(home);
        if (failed)
            *failed = moves[made];
        return why;
    }
    forget_moves(home);
    return "";
}

bool finish_moves(const fs::path &home, const std::string &program_name, const MoveOps &ops) {
    bool acted = false;
    std::string text;
    if (read_record(home / k_home_moves, &text, 65536)) {
        std::vector<Move> moves;
        if (!parse_moves(text, &moves)) {
            app::log_line("APP", "%s is not a list of changes; it is left out", text_of(home / k_home_moves).c_str());
        } else {
            // Every move before the first one not made is made: the renames go on where they stopped.
            size_t made = 0;
            std::string why;
            for (; made < moves.size(); ++made) {
                const fs::path from = home / path_of(moves[made].from), to = home / path_of(moves[made].to);
                if (!exists_at(from) || (!moves[made].replace && exists_at(to)))
                    continue;
                if (!rename_patiently(from, to, ops, &why))
                    break;
            }
            if (made < moves.size()) {
                app::log_line("APP", "could not finish the change of %s an earlier run began (%s); undoing it",
                              text_of(home).c_str(), why.c_str());
                undo(home, moves, made, ops);
            } else {
                app::log_line("APP", "finished the change of %s an earlier run left half done", text_of(home).c_str());
            }
        }
        forget_moves(home);
        acted = true;
    }
    // Without a list, a program or payload moved aside and never replaced goes back.
    fs::path program = home / path_of(program_name), old_program = program;
    old_program += ".old";
    for (const auto &[name, old] : {std::pair<fs::path, fs::path>{program, old_program},
                                    std::pair<fs::path, fs::path>{home / "payload", home / "payload.old"}}) {
        std::string why;
        if (!exists_at(name) && exists_at(old) && ops.rename(old, name, &why)) {
            app::log_line("APP", "put %s back in place", text_of(name).c_str());
            acted = true;
        }
    }
    return acted;
}

} // namespace app
