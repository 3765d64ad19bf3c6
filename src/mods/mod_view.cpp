// The mod manager's view files on disk: where its state folder is, the bounded read of its small INI files
// (view.ini, progress.ini) and the view the Mods pages draw. The text rules are in mod_view_file.cpp.
#include "mod_jobs.h"
#include "mod_view_state.h"

#include "app_os.h"
#include "paths.h"
#include "pc_folders.h"

namespace pcui {
namespace {

namespace fs = std::filesystem;

constexpr size_t k_max_bytes = 8u * 1024 * 1024;

ModView g_view;

} // namespace

ModView &view_state() { return g_view; }

fs::path root() {
    std::string data = folder_path(Folder::Data);
    if (data.empty())
        return {};
    const fs::path base = app::path_of(data);
    return base.empty() ? fs::path() : base / "mod-manager";
}

IniSections projection(const fs::path &file) {
    // Not a link, not a FIFO, not past the bound (also when it grows while being read).
    std::string bytes;
    if (!app::os::read_whole_here(file, k_max_bytes, &bytes))
        return {};
    return projection_text(bytes);
}

void read_view() {
    fs::path folder = root();
    g_view = folder.empty() ? ModView() : view_of(projection(folder / "view.ini"));
}

} // namespace pcui
