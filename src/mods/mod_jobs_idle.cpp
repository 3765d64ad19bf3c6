// The mod manager's and the save importer's runners until they are built: nothing ever runs, so nothing holds
// Play back. Starting a job only says in the log that it could not start.
#include <cstdio>

#include "mod_jobs.h"

namespace pcui {

bool mod_start(const std::string &command, const std::string &id) {
    std::fprintf(stderr, "[UI] mod manager not available in this build: %s%s%s not started\n", command.c_str(),
                 id.empty() ? "" : " ", id.c_str());
    std::fflush(stderr);
    return false;
}

bool mod_poll() { return false; }
bool mod_busy() { return false; }

const std::string &mod_status() {
    static const std::string none;
    return none;
}

int mod_updates_available() { return 0; }

void save_import_poll() {}
bool save_import_busy() { return false; }

const SaveImportView &save_import_view() {
    static const SaveImportView idle;
    return idle;
}

} // namespace pcui
