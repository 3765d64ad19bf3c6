// Interrupting the program's changes of several steps: the program built with fault points, told through the
// environment to end as a kill would, or to fail one step, at the Nth file-system change it makes. A table runs one
// change once for every N until it runs to its end, and after each interrupted run starts the app again and checks
// that nothing is lost.
#pragma once

#include "app_process.h"
#include "env_scope.h"
#include "text_count.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fault_run {

namespace fs = std::filesystem;

inline fs::path fault_app() { return olvane_test::bin_dir() / (std::string("olvane_fault_app") + OLVANE_EXE_SUFFIX); }
inline fs::path payload_app() {
    return olvane_test::bin_dir() / (std::string("olvane_payload_app") + OLVANE_EXE_SUFFIX);
}

// The digest of the payload the test programs carry (the stand-in payload); needs OLVANE_TEST_PAYLOAD_ZIP.
#ifdef OLVANE_TEST_PAYLOAD_ZIP
inline std::string built_in_digest() {
    std::string zip = olvane_test::read_file(fs::u8path(OLVANE_TEST_PAYLOAD_ZIP));
    return app::os::sha256_hex(reinterpret_cast<const unsigned char *>(zip.data()), static_cast<uint32_t>(zip.size()));
}
#endif

inline app_test::Vars with(app_test::Vars a, const app_test::Vars &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline bool exists_at(const fs::path &path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

enum class Mode { Kill, Fail };
inline const char *mode_name(Mode mode) { return mode == Mode::Kill ? "kill" : "fail"; }

// The exit code of a process the fault point ended.
constexpr int k_killed = 137;

// The variables that make the Nth change (counted only inside `under`, when given) end the process or fail.
inline app_test::Vars fault_vars(unsigned long n, Mode mode, const fs::path &under = {}) {
    app_test::Vars vars{{"OLVANE_FAULT_AT", std::to_string(n)}, {"OLVANE_FAULT_MODE", mode_name(mode)}};
    if (!under.empty())
        vars.push_back({"OLVANE_FAULT_UNDER", under.u8string()});
    return vars;
}

// Whether the text (standard error, session logs) shows that the fault point acted.
inline bool fired(const std::string &text) { return text.find("[FAULT] ") != std::string::npos; }

// A private temporary folder for the programs started while it lives, so that what a run leaves there is this try's
// alone and its changes count.
struct TempFolder : env_test::ScopedEnv {
    explicit TempFolder(const fs::path &folder)
        : ScopedEnv({{"TMPDIR", folder.u8string()}, {"TEMP", folder.u8string()}, {"TMP", folder.u8string()}}) {
        fs::create_directories(folder);
    }
};

// Waits up to `ms` for `part` to show `times` times in the session logs of `logs` (a copy handed over runs on).
inline bool wait_log(const fs::path &logs, const std::string &part, size_t times = 1, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (text_test::count_of(app_test::session_err(logs), part) >= times)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A script with every step's time stretched `times` times: on a machine too loaded to draw frames quickly, a click
// on a page that has only just appeared can come before the page takes clicks.
inline std::string stretched(const std::string &script, int times) {
    std::string out;
    size_t start = 0;
    while (start <= script.size()) {
        size_t end = script.find(';', start);
        if (end == std::string::npos)
            end = script.size();
        std::string item = script.substr(start, end - start);
        size_t colon = item.find(':');
        if (colon != std::string::npos && colon > 0 && item.find_first_not_of("0123456789") == colon)
            item = std::to_string(std::stoul(item.substr(0, colon)) * times) + item.substr(colon);
        out += (out.empty() ? "" : ";") + item;
        start = end + 1;
    }
    return out;
}

// Runs a scripted window `run(attempt)` (which answers what it printed) until the fault point acted or the window
// reached the change, which prints one of `reached` once more than before: on a machine too loaded to draw frames a
// scripted click can be missed, and the run then ends before the change began. Each later attempt runs its script
// slower (stretched by attempt + 1); three attempts at the most.
template <typename Run> std::string until_reached(Run run, const std::vector<std::string> &reached) {
    auto count = [&](const std::string &text) {
        size_t n = 0;
        for (const std::string &part : reached)
            n += text_test::count_of(text, part);
        return n;
    };
    std::string seen;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const size_t before = count(seen);
        seen = run(attempt + 1);
        if (fired(seen) || count(seen) > before)
            break;
    }
    return seen;
}

// Runs the change of `Try` (a fresh tree per try, made by its constructor) once for every N in `mode`, from the first
// change on, until a run ends without the fault point acting. `Try` has:
//   std::string change(const app_test::Vars &faults)  runs the change; what it printed (error output and logs)
//   void check(const std::string &label, bool acted) starts the app again and checks what must hold; `acted` is
//                                                     false for the last run, which made the whole change
// Stops at the first N whose check fails. The number of changes the whole run made.
template <typename Try> unsigned every_step(Mode mode, unsigned cap = 200) {
    for (unsigned n = 1; n <= cap; ++n) {
        Try one;
        const std::string seen = one.change(fault_vars(n, mode, one.under()));
        const bool acted = fired(seen);
        const std::string label = std::string(mode_name(mode)) + (acted ? " at change " + std::to_string(n) : " never");
        if (std::getenv("OLVANE_TABLE_TRACE"))
            std::printf("[TABLE] %s:\n%s\n", label.c_str(), seen.c_str());
        one.check(label, acted);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << label << ", after:\n" << seen;
            return n;
        }
        if (!acted) {
            std::printf("[TABLE] %s: the change ran to its end after %u interrupted runs\n", mode_name(mode), n - 1);
            return n - 1;
        }
    }
    ADD_FAILURE() << "the change did not end within " << cap << " steps";
    return cap;
}

} // namespace fault_run
