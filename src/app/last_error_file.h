// The game's last-error.txt: its reader, bounded so a huge or growing file costs nothing, and the message Home shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pcui {

constexpr std::uintmax_t k_last_error_max = 8192;
// The file's text without its trailing line ends when it is a regular file of at most k_last_error_max bytes,
// else "".
std::string read_last_error(const std::filesystem::path &file);
// The same rule over bytes already read.
std::string last_error_text(const std::string &bytes);
// The game's last fatal message from last-error.txt in the data folder, read once per process; `dismiss`
// deletes the file and hides the message for the rest of the process.
std::string last_error(bool dismiss = false);

} // namespace pcui
