// installed.ini: the old play wrapper's copy of the receipt's three paths (UTF-16 LE with a BOM, CR LF).
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace app {

// Largest installed.ini read, and longest line in UTF-16 units: room for three of Windows' longest paths.
inline constexpr size_t k_installed_ini_max = 256 * 1024;
inline constexpr size_t k_installed_ini_line_max = 32800;

// The bytes of an installed.ini naming the three paths.
std::string installed_ini_text(const std::filesystem::path &source, const std::filesystem::path &data,
                               const std::filesystem::path &executable);

// The keys of the [install] section as UTF-8. A text without the byte-order mark reads as empty; the
// read stops at the bound or at a line longer than the longest line.
std::map<std::string, std::string> read_installed_ini(const std::string &bytes);

} // namespace app
