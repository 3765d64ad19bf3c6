// Bounded reading of the small text files inside a mod folder (manifest.ini, language.ini, builder.json).
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace pcui {

// Opens a regular file (a folder at the path does not count) for reading; false when it cannot be opened.
bool open_pack_file(const std::filesystem::path &file, std::ifstream &in);

enum class LineRead { Line, TooLong, End };
// The next line without its end (LF, or a CR LF pair). TooLong when it holds more than `longest` characters;
// the rest of such a line is not read. End when nothing is left.
LineRead next_line(std::istream &in, std::string &line, std::size_t longest);

// A key line of an INI header: the trimmed text before the first "=" and after it; false without "=".
bool split_key(const std::string &line, std::string &key, std::string &value);

} // namespace pcui
