// The mod manager's view files on disk: where its state folder is, the bounded read of its small INI files
// (view.ini, progress.ini) and the view the Mods pages draw. The text rules are in mod_view_file.cpp.
#include "mod_jobs.h"
#include "mod_view_state.h"

#include "pc_folders.h"

#include <fstream>
#include <system_error>

namespace pcui {
namespace {

namespace fs = std::filesystem;

constexpr uintmax_t k_max_bytes = 8u * 1024 * 1024;

ModView g_view;

} // namespace

ModView &view_state() { return g_view; }

fs::path root() {
    std::string data = folder_path(Folder::Data);
    if (data.empty())
        return {};
    try {
        return fs::u8path(data) / "mod-manager";
    } catch (...) {
        return {};
    }
}

IniSections projection(const fs::path &file) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(file, ec);
    if (ec || fs::is_symlink(status) || !fs::is_regular_file(status))
        return {};
    uintmax_t size = fs::file_size(file, ec);
    if (ec || size > k_max_bytes)
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::string bytes(static_cast<size_t>(k_max_bytes) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    size_t got = static_cast<size_t>(in.gcount());
    if (got > k_max_bytes)
        return {}; // it grew past the bound while being read
    bytes.resize(got);
    return projection_text(bytes);
}

void read_view() {
    fs::path folder = root();
    g_view = folder.empty() ? ModView() : view_of(projection(folder / "view.ini"));
}

} // namespace pcui
