// The reader of the game's last-error.txt: bounded, so a huge or growing file costs nothing.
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

} // namespace pcui
