// Whether an interrupted mod transaction needs recovery before the game may start.
#include "mod_jobs.h"

#include <system_error>

namespace pcui {

bool mod_recovery_needed() {
    std::filesystem::path folder = root();
    if (folder.empty())
        return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(folder / "journal.json", ec));
}

} // namespace pcui

extern "C" int pc_mods_needs_recovery(void) { return pcui::mod_recovery_needed() ? 1 : 0; }
