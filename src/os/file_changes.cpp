// File-system changes that are the same on every system. Portable code changes files only through app::os, so that
// each change passes the fault point.
#include "app_os.h"
#include "fault_point.h"

#include <system_error>

namespace app::os {
namespace fs = std::filesystem;
namespace {

// "data/" names the folder link itself, not its target's contents.
fs::path without_trailing_separator(const fs::path &path) {
    fs::path out = path;
    // A root such as "/" has no relative path and stays whole; its parent is itself, so without
    // that test the loop would never end.
    while (!out.has_filename() && out.has_relative_path())
        out = out.parent_path();
    return out;
}

// Turns a code into the bool that callers return. Success clears the caller's text, so an old
// message never outlives a call that worked; `error` may be null.
bool report(const std::error_code &ec, const fs::path &path, std::string *error) {
    if (ec) {
        if (error)
            *error = path.u8string() + ": " + ec.message();
        return false;
    }
    if (error)
        error->clear();
    return true;
}

const std::error_code k_fault = std::make_error_code(std::errc::io_error);

} // namespace

bool rename_path(const fs::path &given_from, const fs::path &given_to, std::string *error) {
    const fs::path from = without_trailing_separator(given_from), to = without_trailing_separator(given_to);
    std::error_code ec;
    if (fault_point("rename", from))
        ec = k_fault;
    else
        fs::rename(from, to, ec);
    // The system's message alone: callers name both paths themselves.
    if (error)
        *error = ec ? ec.message() : std::string();
    return !ec;
}

bool remove_path(const fs::path &given, std::string *error) {
    const fs::path path = without_trailing_separator(given);
    std::error_code ec;
    // The entry's own status is asked for, so a dangling link is still found and removed. A
    // missing entry counts as removed and uses up no fault-point pass.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return report({}, path, error);
    if (fault_point("remove", path))
        return report(k_fault, path, error);
    ec.clear();
    fs::remove(path, ec);
    return report(ec, path, error);
}

bool make_folders(const fs::path &given, std::string *error) {
    const fs::path folder = without_trailing_separator(given);
    std::error_code ec;
    // An existing folder, or a link to one, uses up no fault-point pass; a missing one takes a
    // single pass, however many parents are created with it.
    if (fs::is_directory(folder, ec))
        return report({}, folder, error);
    if (fault_point("create", folder))
        return report(k_fault, folder, error);
    ec.clear();
    fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    return report(ec, folder, error);
}

bool write_file(const fs::path &path, std::string_view bytes, std::string *error) {
    NewFile file;
    // A failure here returns before the clean-up below, so a file already standing at the name is
    // not removed.
    if (!create_new_file(path, &file, error))
        return false;
    bool written = write_new(file, bytes.data(), bytes.size()) && flush_new(file);
    // close_new stands first: after a failed write, the other order would skip it and leave the
    // handle open.
    written = close_new(file) && written;
    if (!written) {
        std::string ignored;
        remove_path(path, &ignored);
        if (error)
            *error = "could not write " + path.u8string();
        return false;
    }
    return true;
}

} // namespace app::os
