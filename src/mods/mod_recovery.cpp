// Whether an interrupted mod transaction needs recovery before the game may start.
#include "pc_mods.h"

#include "pc_folders.h"

#include <filesystem>
#include <system_error>

namespace pcui {
namespace {

// The mod manager's state folder: the data folder's "mod-manager".
std::filesystem::path state_folder() {
    std::filesystem::path data;
    try {
        data = std::filesystem::u8path(folder_path(Folder::Data));
    } catch (...) {
        return {};
    }
    return data / "mod-manager";
}

} // namespace

bool mod_recovery_needed() {
    std::filesystem::path folder = state_folder();
    if (folder.empty())
        return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(folder / "journal.json", ec));
}

} // namespace pcui

extern "C" int pc_mods_needs_recovery(void) { return pcui::mod_recovery_needed() ? 1 : 0; }
