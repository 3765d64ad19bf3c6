// Stand-in for the programs the app starts that are not on a development machine. One program plays every role.
//
// game (the default): writes what it was given (arguments, working folder, whole environment, whether it could take
// the lock named by OLVANE_STANDIN_LOCK) as a flat JSON object to the file named by OLVANE_STANDIN_REPORT, waits
// OLVANE_STANDIN_SLEEP_MS milliseconds and exits with the code in OLVANE_STANDIN_EXIT.
//
// plan (when OLVANE_STANDIN_PLAN names a file): the setup engine, the mod manager, the save importer, the old play
// wrapper: whatever the plan's steps say, so each test describes the child program it needs (standin_plan.cpp).
// Arguments arrive in UTF-8: the program carries the UTF-8 code page in its manifest.
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_os.h"
#include "standin.h"

namespace standin {

std::string env(const char *name) {
    const char *value = SDL_getenv(name);
    return value ? value : "";
}

} // namespace standin

namespace {

using standin::env;

std::string json_text(const std::string &text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Report {
    std::string text = "{";
    void add(const std::string &name, const std::string &value) {
        if (text.size() > 1)
            text += ",\n";
        text += json_text(name) + ": " + json_text(value);
    }
};

int number(const std::string &text, int fallback) {
    if (text.empty())
        return fallback;
    char *end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return end && *end == 0 ? static_cast<int>(value) : fallback;
}

Report describe(int argc, char **argv) {
    Report report;
    report.add("argc", std::to_string(argc));
    for (int i = 0; i < argc; ++i)
        report.add("arg" + std::to_string(i), argv[i]);
    char *cwd = SDL_GetCurrentDirectory();
    report.add("cwd", cwd ? cwd : "");
    SDL_free(cwd);
    char **vars = SDL_GetEnvironmentVariables(SDL_GetEnvironment());
    int count = 0;
    for (char **v = vars; v && *v; ++v)
        report.add("env" + std::to_string(count++), *v);
    report.add("env", std::to_string(count));
    SDL_free(vars);
    return report;
}

int game(int argc, char **argv) {
    Report report = describe(argc, argv);

    intptr_t lock = -1;
    std::string lock_path = env("OLVANE_STANDIN_LOCK");
    if (!lock_path.empty()) {
        lock = app::os::lock_file(std::filesystem::u8path(lock_path));
        report.add("lock", lock >= 0 ? "held" : "busy");
    }
    std::string out = env("OLVANE_STANDIN_REPORT");
    if (!out.empty()) {
        std::ofstream file(std::filesystem::u8path(out), std::ios::binary | std::ios::trunc);
        file << report.text << "\n}\n";
    }
    int sleep_ms = number(env("OLVANE_STANDIN_SLEEP_MS"), 0);
    if (sleep_ms > 0)
        SDL_Delay(static_cast<Uint32>(sleep_ms));
    if (lock >= 0)
        app::os::unlock_file(lock);
    return number(env("OLVANE_STANDIN_EXIT"), 0);
}

} // namespace

std::string standin::report(int argc, char **argv) { return describe(argc, argv).text + "\n}\n"; }

int main(int argc, char **argv) {
    std::string plan = env("OLVANE_STANDIN_PLAN");
    if (!plan.empty())
        return standin::run_plan(plan, argc, argv);
    return game(argc, argv);
}
