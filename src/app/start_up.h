// The steps of start-up that `main` runs in order: the command line, the locations, the payload
// fields and the session log. Only `main` and the tests use this header.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// ---- Command line -------------------------------------------------------------------------------

// The internal prefix "--setup-handoff" app-handle wrapper-handle root.
struct Handoff {
    bool present = false;
    std::string app_handle;
    std::string wrapper_handle;
    std::string root;
};

// Takes the hand-off prefix off the front of `args` (the arguments after the program name).
Handoff take_handoff(std::vector<std::string> &args);

// `args` less the one-shot groups ("--resume-setup" and its seven values, "--first-setup" and its three,
// "--update-failed" and its reason).
std::vector<std::string> forwarded_arguments(const std::vector<std::string> &args);

// A one-shot setup request of the command line, for `main` to hand to the setup runs: "--resume-setup" with its
// seven values, or "--first-setup" with its three (`first`).
struct SetupRequest {
    bool first = false;
    std::vector<std::string> values;
};

// What the options decide for `main` itself.
struct Options {
    bool has_install = false;
    std::string install;
    bool has_payload = false;
    std::string payload;
    bool play_now = false;
    bool force_launcher = false;
    std::vector<SetupRequest> setup; // in the order given
};

// Reads the options left to right: sets "--updated", the first run's dump and data (made absolute), and keeps the
// one-shot setup requests in `options->setup`. False with "Unknown option: " + the argument.
bool read_options(const std::vector<std::string> &args, Options *options, std::string *error);

// ---- Locations ----------------------------------------------------------------------------------

// Makes a relative OLVANE_SETTINGS, VANTOR_APP_USER_BASE and VANTOR_DATA absolute against the folder the app was
// started in: loading the receipt moves the working folder, and all are read again after that.
void pin_start_paths();

// The install root: the named folder, VANTOR_INSTALL_DIR, a receipt near the program, the portable
// folder, the install record, or the usual root. Always absolute.
std::filesystem::path find_install(const char *named);
// The payload folder: the named one, VANTOR_SETUP_PAYLOAD, or one beside the program; empty when none.
std::filesystem::path find_payload(const char *named);
// The usual install root and data folder a first run proposes.
void default_locations(std::filesystem::path *root, std::filesystem::path *data);
// A string member of <payload>/manifest.json; "" without a payload.
std::string read_payload_field(const std::filesystem::path &payload, const char *key);

// The payload folder and its manifest's fields as `main` stores them.
void set_payload(const std::filesystem::path &folder);
void set_payload_fields(const std::string &version, const std::string &commit);

// ---- Session log --------------------------------------------------------------------------------

// Prepares the log folder, keeps the nine newest older logs and sends this run's output there.
void open_session_log();

} // namespace app
