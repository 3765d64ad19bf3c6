// Reading outside files: the parts that are the same on every system, over open_in/read_in/close_in.
#include "app_os.h"

namespace app::os {

namespace {

bool read_opened(bool opened, InFile &file, size_t max, std::string *bytes, bool *cut) {
    bytes->clear();
    if (cut)
        *cut = false;
    if (!opened)
        return false;
    // One byte past the bound tells a file that is too long from one that fills it.
    size_t want = max == SIZE_MAX ? max : max + 1;
    bool ok = read_in(file, 0, want, bytes);
    close_in(file);
    if (!ok) {
        bytes->clear();
        return false;
    }
    // With `max` 4, a 6-byte file yields 5 bytes, is trimmed to 4 and sets `cut`; a 4-byte file
    // yields 4 and does not. A `max` of SIZE_MAX can never be exceeded.
    if (bytes->size() > max) {
        bytes->resize(max);
        if (cut)
            *cut = true;
    }
    return true;
}

// All or nothing: a file longer than `max` fails like an unreadable one, and the prefix that
// read_opened kept is dropped.
bool read_all_opened(bool opened, InFile &file, size_t max, std::string *bytes) {
    bool cut = false;
    if (read_opened(opened, file, max, bytes, &cut) && !cut)
        return true;
    bytes->clear();
    return false;
}

} // namespace

bool read_file(const std::filesystem::path &path, size_t max, std::string *bytes, bool *cut) {
    InFile file;
    // `file` goes in by reference, so read_opened sees it filled whichever argument is evaluated
    // first.
    return read_opened(open_in(path, &file), file, max, bytes, cut);
}

bool read_file_here(const std::filesystem::path &path, size_t max, std::string *bytes, bool *cut) {
    InFile file;
    return read_opened(open_in_here(path, &file), file, max, bytes, cut);
}

bool read_whole(const std::filesystem::path &path, size_t max, std::string *bytes) {
    InFile file;
    return read_all_opened(open_in(path, &file), file, max, bytes);
}

bool read_whole_here(const std::filesystem::path &path, size_t max, std::string *bytes) {
    InFile file;
    return read_all_opened(open_in_here(path, &file), file, max, bytes);
}

// Returns at most `max` bytes from `offset`, with no sign that more follow. A failed open, a
// failed read and an offset at the file's end all give an empty string.
std::string read_shared(const std::filesystem::path &path, uint64_t offset, size_t max) {
    InFile file;
    if (!open_in(path, &file))
        return {};
    std::string out;
    if (!read_in(file, offset, max, &out))
        out.clear();
    close_in(file);
    return out;
}

} // namespace app::os
