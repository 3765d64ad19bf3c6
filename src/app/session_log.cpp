// The session log: this run's output in the log folder, the nine newest older logs kept.
#include "app.h"
#include "start_up.h"

#include "app_os.h"
#include "paths.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

namespace app {
namespace {

bool session_log_name(const std::string &name) {
    return name.size() >= 9 && name.compare(0, 5, "play-") == 0 && name.compare(name.size() - 4, 4, ".log") == 0;
}

void prune(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // A listing that fails part-way prunes what it found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = text_of(it->path().filename());
        if (session_log_name(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    if (names.size() <= 9)
        return;
    for (size_t i = 0; i + 9 < names.size(); ++i) {
        os::remove_path(folder / path_of(names[i]), nullptr);
        os::remove_path(folder / path_of(names[i] + ".err"), nullptr);
    }
}

} // namespace

void open_session_log() {
    std::filesystem::path folder = log_dir();
    if (folder.empty())
        return;
    std::error_code ec;
    os::make_folders(folder, nullptr);
    if (!std::filesystem::is_directory(folder, ec))
        return;
    std::filesystem::path whole = std::filesystem::absolute(folder, ec);
    if (!ec)
        folder = whole;
    os::set_env("VANTOR_LOG_DIR", text_of(folder));
    prune(folder);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm *parts = std::localtime(&now);
    if (parts)
        local = *parts;
    char stamp[64];
    if (std::strftime(stamp, sizeof stamp, "play-%Y%m%d-%H%M%S", &local) == 0)
        return;
    os::redirect_output(folder / stamp);
}

} // namespace app
