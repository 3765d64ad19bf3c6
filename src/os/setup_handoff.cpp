// The fresh copy's side of the setup hand-off: it checks that the two handles it was given are the app that asked
// for it and the old play wrapper, then waits for both to end, so setup can replace the wrapper's program.
#include "setup_handoff.h"

#include "app_os.h"
#include "paths.h"

#include <chrono>
#include <thread>
#include <system_error>

namespace app::os {
namespace {

const char k_invalid[] = "The setup launcher handoff is invalid. Close the app and run setup directly.";
const char k_still_running[] =
    "The old launcher did not close. Close Vantor and run setup directly; your installation is unchanged.";

// A handle is a non-empty run of decimal digits whose value fits 64 bits and is neither 0 nor all ones.
bool parse_handle(const char *text, uint64_t *value) {
    if (!text || !*text)
        return false;
    uint64_t v = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (v > (UINT64_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    if (v == 0 || v == UINT64_MAX)
        return false;
    *value = v;
    return true;
}

// A process that is still running runs `want`. One that is ending may already have let go of its program, so an
// unreadable image is looked at again for a moment before it counts against the hand-off.
bool runs(handoff::Handle process, const std::filesystem::path &want) {
    using namespace handoff;
    for (int tries = 0; tries < 40; ++tries) {
        if (!running(process))
            return true;
        std::filesystem::path got = image(process);
        if (!got.empty())
            return same_path(got, want);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool valid(handoff::Handle previous, handoff::Handle wrapper, const std::filesystem::path &root) {
    using namespace handoff;
    if (!previous || !wrapper || previous == wrapper)
        return false;
    if (id_of(previous) == 0 || id_of(wrapper) == 0)
        return false;
    if (!runs(previous, own_image()) || !runs(wrapper, root / k_wrapper))
        return false;
    return started_by(previous) && created_no_later(wrapper, previous);
}

} // namespace

bool handoff::same_path(const std::filesystem::path &a, const std::filesystem::path &b) {
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    std::filesystem::path x = std::filesystem::weakly_canonical(a, ec);
    if (ec)
        return false;
    std::filesystem::path y = std::filesystem::weakly_canonical(b, ec);
    if (ec)
        return false;
    return same_path_text(x, y);
}

bool wait_setup_handoff(const char *app_handle, const char *wrapper_handle, const std::filesystem::path &root,
                        std::string *error, unsigned long timeout_ms) {
    using namespace handoff;
    std::string ignored;
    std::string &why = error ? *error : ignored;
    uint64_t app_value = 0, wrapper_value = 0;
    Handle previous = parse_handle(app_handle, &app_value) ? adopt(app_value) : 0;
    Handle wrapper = parse_handle(wrapper_handle, &wrapper_value) ? adopt(wrapper_value) : 0;
    auto close_both = [&] {
        release(previous);
        if (wrapper != previous)
            release(wrapper); // the same handle named twice is closed once
    };
    if (!valid(previous, wrapper, root)) {
        close_both();
        why = k_invalid;
        return false;
    }
    uint64_t start = now_ms();
    auto rest = [&]() -> unsigned long {
        uint64_t gone = now_ms() - start;
        return gone >= timeout_ms ? 0 : static_cast<unsigned long>(timeout_ms - gone);
    };
    bool ended = wait_ms(previous, rest()) && wait_ms(wrapper, rest());
    close_both();
    if (!ended) {
        why = k_still_running;
        return false;
    }
    why.clear();
    return true;
}

} // namespace app::os
