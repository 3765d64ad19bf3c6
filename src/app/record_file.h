// Reading the small records beside the app and the install, with a bound on their size.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace app {

// Largest record the app reads whole (receipt, manifest, install and location records).
inline constexpr size_t k_record_max = 1u << 20;

// The bytes of the regular file `path`, at most `max` of them. False when it is not a regular file or
// cannot be read. `*cut` (when given) tells whether the file holds more than was read.
bool read_record(const std::filesystem::path &path, std::string *bytes, size_t max = k_record_max, bool *cut = nullptr);

// The first line of a text record (a CR before its LF dropped); "" when it cannot be read.
std::string read_first_line(const std::filesystem::path &path);
// The same rule over bytes already read.
std::string first_line(const std::string &bytes);

// The regular file `name` stands in `dir`.
bool has_file(const std::filesystem::path &dir, const char *name);

// A path's text made absolute against the working folder; "" stays "".
std::string absolute_text(const std::string &utf8);

// An environment variable: null when it is not defined.
const char *env_value(const char *name);

} // namespace app
