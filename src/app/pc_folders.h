// The folders the pages can open, and the rules that find them.
#pragma once

#include <string>

namespace pcui {

// GameLogs are the game's own run logs (the Logs folder unless the app keeps them apart).
enum class Folder { Data, Saves, Mods, Install, Settings, Logs, GameLogs };

// The folder (for Settings, the file) as UTF-8; "" for a value outside the enumeration.
std::string folder_path(Folder which);

} // namespace pcui
