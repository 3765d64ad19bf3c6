// What the launcher polls in the background: the mod manager's jobs and the save importer.
#pragma once

#include <string>
#include <vector>

#include "pc_mods.h"

namespace pcui {

// One profile of a save import's preview or result.
struct SaveImportRow {
    std::string name;
    std::string platform;
    std::string action;
};

// What the save-import dialog shows.
struct SaveImportView {
    std::string status;
    std::string token;
    std::vector<SaveImportRow> rows;
    int count = 0;
    bool failed = false;
};

// The mod manager's jobs: start one, follow it once a frame (true in the frame a job ended), whether a job the player
// started runs, its one-line status, and how many catalogue mods have an update.
bool mod_start(const std::string &command, const std::string &id = std::string());
bool mod_poll();
bool mod_busy();
const std::string &mod_status();
int mod_updates_available();

// The save importer: follow a run once a frame, whether one runs, and what its dialog shows.
void save_import_poll();
bool save_import_busy();
const SaveImportView &save_import_view();

} // namespace pcui
