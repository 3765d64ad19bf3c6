// Re-pointing the game's link to the dump after a one-folder install was moved or copied. The link primitives are the
// backends' (a junction on Windows, a symbolic link elsewhere); the order of steps is the same on both.
#include "app_os.h"

namespace app::os {

namespace {

// A folder named with a separator at its end is the same folder, but the standard library's status calls on
// Windows do not take the trailing separator.
std::filesystem::path without_trailing_separator(const std::filesystem::path &path) {
    return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
}

} // namespace

Relink relink_game(const std::filesystem::path &given_link, const std::filesystem::path &given_target) {
    namespace fs = std::filesystem;
    const fs::path link = without_trailing_separator(given_link);
    const fs::path target = without_trailing_separator(given_target);
    fs::path next = link;
    next += ".relink";
    std::error_code ec;
    std::string why;
    // A start that ended between removing the old link and renaming the new one left only the new one.
    bool finished = false;
    if (!fs::exists(fs::symlink_status(link, ec)) && is_folder_link(next)) {
        if (!rename_path(next, link, &why))
            return Relink::Failed;
        finished = true;
    }
    const Relink nothing_more = finished ? Relink::Done : Relink::Unneeded;
    if (!is_folder_link(link))
        return nothing_more; // a real folder is never replaced
    // A copy's link still leads to the old folder's dump, so only "leads to target already" means nothing to do.
    if (fs::equivalent(link, target, ec) && !ec)
        return nothing_more;
    ec.clear();
    if (!fs::is_regular_file(target / "default.xbe", ec))
        return nothing_more;

    if (is_folder_link(next))
        remove_folder_link(next); // left by an interrupted start
    if (!make_junction(next, target))
        return Relink::Failed;
    if (!remove_folder_link(link)) {
        remove_folder_link(next);
        return Relink::Failed;
    }
    if (rename_path(next, link, &why))
        return Relink::Done;
    return make_junction(link, target) ? Relink::Done : Relink::Failed;
}

} // namespace app::os
