// Both sides of the setup hand-off in one small program, for the hand-off tests:
//   handoff_probe ask <root> <report> <timeout-ms> [<delay-ms>]
//                                                    asks for the hand-off and writes the answer to <report>.ask
//   handoff_probe --setup-handoff <app> <wrapper> <root> <report> <timeout-ms> [<delay-ms>]
//                                                    the fresh copy: lets <delay-ms> pass, waits and writes the
//                                                    outcome to <report>. With HANDOFF_PROBE_TEXTS set to
//                                                    "<app text>|<wrapper text>" it checks those texts instead,
//                                                    {app} and {wrapper} in them standing for the values handed.
#include "app_os.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string replaced(std::string text, const std::string &name, const std::string &value) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

// A text of HANDOFF_PROBE_TEXTS with the values handed in place of {app} and {wrapper}.
std::string handed(const std::string &form, const std::string &app, const std::string &wrapper) {
    return replaced(replaced(form, "{app}", app), "{wrapper}", wrapper);
}

void write(const std::string &path, const std::string &text) {
    std::string ignored;
    app::os::replace_file(std::filesystem::u8path(path), text, ".tmp", &ignored);
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 6 || args.size() == 7) && args[0] == "--setup-handoff") {
        if (args.size() == 7)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(args[6].c_str())));
        std::string app = args[1], wrapper = args[2];
        if (const char *texts = std::getenv("HANDOFF_PROBE_TEXTS")) {
            std::string both = texts;
            size_t bar = both.find('|');
            app = handed(both.substr(0, bar), args[1], args[2]);
            wrapper = bar == std::string::npos ? std::string() : handed(both.substr(bar + 1), args[1], args[2]);
        }
        auto start = std::chrono::steady_clock::now();
        std::string error;
        bool ok = app::os::wait_setup_handoff(app.c_str(), wrapper.c_str(), std::filesystem::u8path(args[3]), &error,
                                              std::strtoul(args[5].c_str(), nullptr, 10));
        long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        write(args[4], (ok ? std::string("ok") : "failed: " + error) + "\n" + std::to_string(ms) + "\n");
        return ok ? 0 : 1;
    }
    if ((args.size() == 4 || args.size() == 5) && args[0] == "ask") {
        std::string error;
        std::vector<std::string> request = {app::os::program().u8string(), args[2], args[3]};
        if (args.size() == 5)
            request.push_back(args[4]);
        app::os::SetupHandoff answer = app::os::setup_handoff(std::filesystem::u8path(args[1]), request, &error);
        write(args[2] + ".ask", answer == app::os::SetupHandoff::Started    ? "Started"
                                : answer == app::os::SetupHandoff::Unneeded ? "Unneeded"
                                                                            : "Failed: " + error);
        return 0;
    }
    return 2;
}
