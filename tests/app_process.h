// Running the built program the way a player's system would, for the app shell's process tests.
//
// Each run gets a private user base, no dialog, SDL's dummy video driver and a launcher script that quits
// at once, so a window that opens never waits for anybody. The run's own variables come on top. Standard
// error is caught through a small shell script (cmd on Windows), because what `fail` writes before the
// session log is open goes nowhere else.
#pragma once

#include "app_os.h"
#include "json_values.h"
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app_test {

namespace fs = std::filesystem;
using Vars = std::vector<std::pair<std::string, std::string>>;

inline bool windows_build() { return std::string(OLVANE_EXE_SUFFIX) == ".exe"; }

// Every variable the app shell or the stand-in reads, cleared before each run.
inline const char *const k_cleared[] = {
    "VANTOR_INSTALL_DIR",  "VANTOR_SETUP_PAYLOAD",   "VANTOR_DATA",
    "VANTOR_LOG_DIR",      "VANTOR_GAME_LOG_DIR",    "VANTOR_APP_USER_BASE",
    "OLVANE_SETTINGS",     "OLVANE_LAUNCHER_SCRIPT", "OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE",
    "OLVANE_WINDOW_SHOT",  "OLVANE_TEXTURE_ROOT",    "OLVANE_STANDIN_REPORT",
    "OLVANE_STANDIN_EXIT", "OLVANE_STANDIN_LOCK",    "OLVANE_STANDIN_SLEEP_MS",
    "OLVANE_STANDIN_ROLE", "OLVANE_APP_NO_DIALOG",   "SDL_VIDEO_DRIVER",
    "OLVANE_INPUT_HOST",   "OLVANE_FAULT_AT",        "OLVANE_FAULT_MODE",
    "OLVANE_FAULT_UNDER"};

// Sets this process's environment for the next run; children inherit it.
inline void prepare_env(const fs::path &base, const Vars &vars) {
    for (const char *name : k_cleared)
        app::os::unset_env(name);
    app::os::set_env("VANTOR_APP_USER_BASE", base.u8string());
    app::os::set_env("OLVANE_APP_NO_DIALOG", "1");
    app::os::set_env("SDL_VIDEO_DRIVER", "dummy");
    app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "0:quit");
    app::os::set_env("OLVANE_INPUT_HOST", "0");
    // In sanitizer builds: the display and GL libraries the program loads leak at exit and are unloaded before the
    // report, so it could not name them; the program's own code is leak-checked by the in-process tests.
    app::os::set_env("ASAN_OPTIONS", "detect_leaks=0");
    for (const auto &var : vars)
        app::os::set_env(var.first.c_str(), var.second);
}

inline std::string quoted(const std::string &text) {
    if (windows_build())
        return "\"" + text + "\"";
    std::string out = "'";
    for (char ch : text)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// Text-mode output ends its lines in CR LF on Windows; the tests compare LF lines.
inline std::string lf_lines(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

inline std::string native_text(fs::path path) { return path.make_preferred().u8string(); }

struct Result {
    int code = -1;
    std::string err; // standard error as the shell saw it
};

// Runs `program` with `args` in `cwd` (the scratch folder when empty) and waits for it.
inline Result run_program(const fs::path &scratch, const fs::path &program, const std::vector<std::string> &args,
                          const fs::path &cwd = {}) {
    static int counter = 0;
    std::string name = "run-" + std::to_string(++counter);
    fs::path err = scratch / (name + ".err");
    std::string line = quoted(native_text(program));
    for (const std::string &arg : args)
        line += " " + quoted(arg);
    line += " >" + quoted(native_text(scratch / (name + ".out"))) + " 2>" + quoted(native_text(err));
    fs::path dir = cwd.empty() ? scratch : cwd;
    Result result;
    if (windows_build()) {
        fs::path script = scratch / (name + ".cmd");
        olvane_test::write_file(script, "@echo off\r\ncd /d " + quoted(native_text(dir)) + "\r\n" + line +
                                            "\r\nexit /b %errorlevel%\r\n");
        result.code = std::system(native_text(script).c_str());
    } else {
        fs::path script = scratch / (name + ".sh");
        olvane_test::write_file(script, "cd " + quoted(native_text(dir)) + " || exit 99\n" + line + "\n");
        int status = std::system(("sh " + quoted(native_text(script))).c_str());
        result.code = status == -1 ? -1 : (status >> 8) & 0xFF;
    }
    result.err = lf_lines(olvane_test::read_file(err));
    return result;
}

inline Result run_app(const fs::path &scratch, const std::vector<std::string> &args, const fs::path &cwd = {}) {
    return run_program(scratch, olvane_test::app_path(), args, cwd);
}

// Everything the session logs in `folder` hold on standard error, oldest first.
inline std::string session_err(const fs::path &folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".err")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const fs::path &file : files)
        text += olvane_test::read_file(file);
    return lf_lines(text);
}

// A playable install in `root` whose game is the stand-in (or `executable`), started in `source`.
inline void write_receipt(const fs::path &root, const fs::path &source, const fs::path &data,
                          const std::string &version = "1.2.3", const fs::path &executable = {}) {
    fs::create_directories(source);
    fs::create_directories(data);
    const fs::path game = executable.empty() ? olvane_test::standin_path() : executable;
    std::string text = "{\"data\": \"" + app::json_escaped(data) + "\", \"source\": \"" + app::json_escaped(source) +
                       "\", \"executable\": \"" + app::json_escaped(game) + "\", \"version\": \"" + version +
                       "\", \"source_commit\": \"abcdef0123\"}\n";
    olvane_test::write_file(root / "installed.json", text);
}

// Waits up to `ms` for `path` to exist.
inline bool wait_for(const fs::path &path, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        std::error_code ec;
        if (fs::exists(path, ec))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace app_test
