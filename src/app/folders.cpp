// The folders the pages can open: data, saves, mods, the install, the settings file and the logs.
#include "pc_folders.h"

#include "app_os.h"
#include "pc_settings_catalog.h"

#include <filesystem>
#include <system_error>

namespace pcui {
namespace {

// Read through the wide environment on Windows, so a folder with non-ASCII letters keeps them.
std::string env_or_empty(const char *name) { return app::os::env_text(name); }

std::string utf8_of(const std::filesystem::path &path) {
    try {
        return path.u8string();
    } catch (...) {
        return std::string();
    }
}

std::filesystem::path path_of(const std::string &text) {
    try {
        return std::filesystem::u8path(text);
    } catch (...) {
        return std::filesystem::path();
    }
}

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
        data = path_of(from_env);
    else if (!settings.empty())
        data = path_of(settings).parent_path();
    if (data.empty())
        data = working_folder();

    switch (which) {
    case Folder::Settings:
        return settings;
    case Folder::Data:
        return utf8_of(data);
    case Folder::Saves:
        return utf8_of(data / "save");
    case Folder::Mods: {
        std::string root = env_or_empty("OLVANE_TEXTURE_ROOT");
        return !root.empty() ? root : utf8_of(data / "mods");
    }
    case Folder::Install: {
        std::string root = env_or_empty("VANTOR_INSTALL_DIR");
        return !root.empty() ? root : utf8_of(working_folder());
    }
    case Folder::Logs: {
        std::string logs = env_or_empty("VANTOR_LOG_DIR");
        return !logs.empty() ? logs : utf8_of(working_folder() / "logs");
    }
    case Folder::GameLogs: {
        std::string logs = env_or_empty("VANTOR_GAME_LOG_DIR");
        return !logs.empty() ? logs : folder_path(Folder::Logs);
    }
    }
    return "";
}

} // namespace pcui
