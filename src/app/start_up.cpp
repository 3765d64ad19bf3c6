// The command line: the hand-off prefix, the forwarded arguments and the options.
#include "app.h"
#include "record_file.h"
#include "start_up.h"

#include <cstring>

namespace app {
namespace {

std::vector<std::string> g_arguments;
std::vector<std::string> g_relaunch;
bool g_updated = false;
std::string g_update_failed;

bool starts_with(const std::string &text, const char *prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

std::vector<std::string> &arguments() { return g_arguments; }
std::vector<std::string> &relaunch() { return g_relaunch; }
bool just_updated() { return g_updated; }
std::string update_failed() { return g_update_failed; }

Handoff take_handoff(std::vector<std::string> &args) {
    Handoff handoff;
    if (args.size() < 4 || args[0] != "--setup-handoff")
        return handoff;
    handoff.present = true;
    handoff.app_handle = args[1];
    handoff.wrapper_handle = args[2];
    handoff.root = args[3];
    args.erase(args.begin(), args.begin() + 4);
    return handoff;
}

std::vector<std::string> forwarded_arguments(const std::vector<std::string> &args) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        size_t rest = args.size() - i - 1;
        if (args[i] == "--resume-setup" && rest >= 7) {
            i += 7;
            continue;
        }
        if (args[i] == "--first-setup" && rest >= 3) {
            i += 3;
            continue;
        }
        if (args[i] == "--update-failed" && rest >= 1) {
            i += 1;
            continue;
        }
        kept.push_back(args[i]);
    }
    return kept;
}

bool read_options(const std::vector<std::string> &args, Options *options, std::string *error) {
    error->clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        size_t rest = args.size() - i - 1;
        if (arg == "--updated") {
            g_updated = true;
        } else if (arg == "--update-failed" && rest >= 1) {
            g_update_failed = args[++i];
            options->force_launcher = true;
        } else if (arg == "--install" && rest >= 1) {
            options->has_install = true;
            options->install = args[++i];
        } else if (arg == "--payload" && rest >= 1) {
            options->has_payload = true;
            options->payload = args[++i];
        } else if (arg == "--dump" && rest >= 1) {
            // Pinned down at once: loading an install moves the working folder into the game's.
            first_run().dump = absolute_text(args[++i]);
        } else if (arg == "--data" && rest >= 1) {
            first_run().data = absolute_text(args[++i]);
        } else if (arg == "--play") {
            options->play_now = true;
        } else if (arg == "--launcher") {
            options->force_launcher = true;
        } else if (arg == "--resume-setup" && rest >= 7) {
            options->setup.push_back({false, {args.begin() + i + 1, args.begin() + i + 8}});
            options->force_launcher = true;
            i += 7;
        } else if (arg == "--first-setup" && rest >= 3) {
            options->setup.push_back({true, {args.begin() + i + 1, args.begin() + i + 4}});
            options->force_launcher = true;
            i += 3;
        } else if (starts_with(arg, "-psn")) {
            // Ignored: the system may add it when it starts a program.
        } else if (starts_with(arg, "-NS")) {
            ++i; // it and its value, even when there is none
        } else {
            *error = "Unknown option: " + arg;
            return false;
        }
    }
    return true;
}

} // namespace app
