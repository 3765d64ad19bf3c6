// Bounded reading of the small text files inside a mod folder (manifest.ini, language.ini), a piece at a time, so a
// long texture list costs only the lines that are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app_os.h"

namespace pcui {

// A regular file inside a mod folder, open for reading line by line; closed when it goes.
struct PackFile {
    app::os::InFile file;
    std::string piece;   // read, not yet taken
    size_t at = 0;       // in piece
    uint64_t offset = 0; // of the end of piece in the file
    bool ended = false;  // nothing more to read
    PackFile() = default;
    PackFile(const PackFile &) = delete;
    PackFile &operator=(const PackFile &) = delete;
    ~PackFile() { app::os::close_in(file); }
};

// Opens a regular file (a folder, a FIFO or a device at the path does not count); false when it cannot be opened.
bool open_pack_file(const std::filesystem::path &path, PackFile &in);

enum class LineRead { Line, TooLong, End };
// The next line without its end (LF, or a CR LF pair). TooLong when it holds more than `longest` characters;
// the rest of such a line is not read. End when nothing is left (a read error ends the file too).
LineRead next_line(PackFile &in, std::string &line, std::size_t longest);

// A key line of an INI header: the trimmed text before the first "=" and after it; false without "=".
bool split_key(const std::string &line, std::string &key, std::string &value);

} // namespace pcui
