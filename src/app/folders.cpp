// The folders the pages can open: data, saves, mods, the install, the settings file and the logs.
#include "pc_folders.h"

#include "app_os.h"
#include "paths.h"
#include "pc_settings_catalog.h"

#include <filesystem>
#include <system_error>

namespace pcui {
namespace {

// Read through the wide environment on Windows, so a folder with non-ASCII letters keeps them.
std::string env_or_empty(const char *name) { return app::os::env_text(name); }

std::filesystem::path working_folder() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : here;
}

} // namespace

std::string folder_path(Folder which) {
    const char *settings_text = pc_settings_path();
    std::string settings = settings_text ? settings_text : "";

    std::filesystem::path data;
    std::string from_env = env_or_empty("VANTOR_DATA");
    if (!from_env.empty())
        data = app::path_of(from_env);
    else if (!settings.empty())
        data = app::path_of(settings).parent_path();
    if (data.empty())
        data = working_folder();

    switch (which) {
    case Folder::Settings: return settings;
    case Folder::Data: return app::text_of(data);
    case Folder::Saves: return app::text_of(data / "save");
    case Folder::Mods: {
        std::string root = env_or_empty("OLVANE_TEXTURE_ROOT");
        return !root.empty() ? root : app::text_of(data / "mods");
    }
    case Folder::Install: {
        std::string root = env_or_empty("VANTOR_INSTALL_DIR");
        return !root.empty() ? root : app::text_of(working_folder());
    }
    case Folder::Logs: {
        std::string logs = env_or_empty("VANTOR_LOG_DIR");
        return !logs.empty() ? logs : app::text_of(working_folder() / "logs");
    }
    case Folder::GameLogs: {
        std::string logs = env_or_empty("VANTOR_GAME_LOG_DIR");
        return !logs.empty() ? logs : folder_path(Folder::Logs);
    }
    }
    return "";
}

} // namespace pcui
