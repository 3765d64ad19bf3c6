// The app's self-update: whether this copy can replace itself, and the clean-up after a swap.
#include "app.h"
#include "record_file.h"

#include "app_os.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

namespace app {

std::filesystem::path bundle_path() {
    std::filesystem::path folder = payload();
    std::filesystem::path me = program();
    if (folder.empty() || me.empty())
        return {};
    std::error_code ec;
    bool same = std::filesystem::equivalent(folder, me.parent_path() / "payload", ec);
    return !ec && same ? me.parent_path() : std::filesystem::path();
}

void update_cleanup() {
    std::filesystem::path home = bundle_path();
    if (home.empty())
        return;
    std::error_code ec;
    std::filesystem::path old_program = program();
    old_program += ".old";
    // The previous program may still be exiting for a moment after it started this one.
    for (int tries = 0; tries < 30 && std::filesystem::exists(std::filesystem::symlink_status(old_program, ec)); ++tries) {
        if (std::filesystem::remove(old_program, ec) && !ec)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string error;
    if (std::filesystem::exists(std::filesystem::symlink_status(home / "payload.old", ec))) {
        os::remove_tree(home / "payload.old", &error);
        std::fprintf(stderr, "[APP] update: removed the previous app\n");
    }
    os::remove_tree(home / ".update", &error);
}

} // namespace app
