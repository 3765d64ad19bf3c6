// The setup hand-off, POSIX form. There are no process handles to inherit here: the hand-off passes the two
// process ids, and a process that has already ended can no longer be looked at, so the checks about it are left
// out (as the wait for it is).
#include "setup_handoff.h"

#include "app_os.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>
#include <thread>

namespace app::os {
namespace fs = std::filesystem;
namespace {

bool stat_fields(long pid, std::string *state, unsigned long long *start_time) {
    std::string text;
    return read_file("/proc/" + std::to_string(pid) + "/stat", 4096, &text) && process_stat(text, state, start_time);
}

fs::path exe_of(long pid) {
    std::error_code ec;
    fs::path target = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? fs::path() : target;
}

} // namespace

namespace handoff {

Handle adopt(uint64_t value) { return value <= static_cast<uint64_t>(INT_MAX) ? static_cast<Handle>(value) : 0; }

unsigned long id_of(Handle handle) { return static_cast<unsigned long>(handle); }

bool running(Handle handle) { return handle > 0 && process_running(static_cast<unsigned long>(handle)); }

fs::path image(Handle handle) { return handle > 0 ? exe_of(static_cast<long>(handle)) : fs::path(); }

fs::path own_image() { return program(); }

bool started_by(Handle previous) {
    // Once the previous app has ended, this process belongs to another parent.
    return static_cast<Handle>(::getppid()) == previous || !running(previous);
}

bool created_no_later(Handle a, Handle b) {
    unsigned long long at = 0, bt = 0;
    if (!stat_fields(static_cast<long>(a), nullptr, &at) || !stat_fields(static_cast<long>(b), nullptr, &bt))
        return true; // one has ended: nothing to compare
    return at <= bt;
}

bool wait_ms(Handle handle, unsigned long ms) {
    uint64_t until = now_ms() + ms;
    for (;;) {
        if (!running(handle))
            return true;
        if (now_ms() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void release(Handle) {}

uint64_t now_ms() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace handoff

SetupHandoff setup_handoff(const fs::path &root, const std::vector<std::string> &argv, std::string *error) {
    using namespace handoff;
    std::string ignored;
    std::string &why = error ? *error : ignored;
    why.clear();
    long parent = static_cast<long>(::getppid());
    long self = static_cast<long>(::getpid());
    unsigned long long parent_start = 0, own_start = 0;
    if (parent <= 1 || !same_path(exe_of(parent), root / k_wrapper) || !stat_fields(parent, nullptr, &parent_start) ||
        !stat_fields(self, nullptr, &own_start) || parent_start > own_start)
        return SetupHandoff::Unneeded;
    if (argv.empty()) {
        why = "Could not prepare the launcher handoff.";
        return SetupHandoff::Failed;
    }
    std::vector<std::string> line = {argv[0], "--setup-handoff", std::to_string(self), std::to_string(parent),
                                     root.string()};
    line.insert(line.end(), argv.begin() + 1, argv.end());
    Process process;
    std::string reason;
    if (!start(line, nullptr, &process, &reason)) {
        why = "Could not restart for setup (" + reason + ").";
        return SetupHandoff::Failed;
    }
    return SetupHandoff::Started;
}

} // namespace app::os
