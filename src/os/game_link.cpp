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
    std::error_code ec;
    if (!is_folder_link(link))
        return Relink::Unneeded; // a real folder is never replaced
    // A copy's link still leads to the old folder's dump, so only "leads to target already" means nothing to do.
    if (fs::equivalent(link, target, ec) && !ec)
        return Relink::Unneeded;
    ec.clear();
    if (!fs::is_regular_file(target / "default.xbe", ec))
        return Relink::Unneeded;

    fs::path next = link;
    next += ".relink";
    if (is_folder_link(next))
        remove_folder_link(next); // left by an interrupted start
    if (!make_junction(next, target))
        return Relink::Failed;
    if (!remove_folder_link(link)) {
        remove_folder_link(next);
        return Relink::Failed;
    }
    ec.clear();
    fs::rename(next, link, ec);
    if (!ec)
        return Relink::Done;
    return make_junction(link, target) ? Relink::Done : Relink::Failed;
}

} // namespace app::os
