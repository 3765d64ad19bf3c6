// The helper programs' platform calls, POSIX form: PATH search, ending a child, and no system pickers.
#include "app_os.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app::os {

std::filesystem::path find_on_path(const std::string &name) {
    const char *path = std::getenv("PATH");
    if (!path || name.empty() || name.find('/') != std::string::npos)
        return {};
    std::string all = path;
    size_t from = 0;
    while (from <= all.size()) {
        size_t end = all.find(':', from);
        if (end == std::string::npos)
            end = all.size();
        std::string folder = all.substr(from, end - from);
        from = end + 1;
        // An empty or relative entry means the working folder: never searched.
        if (folder.empty() || folder[0] != '/')
            continue;
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

const char *python_program() { return "python3"; }

void end_process(Process &process, int, unsigned long wait_ms) {
    if (process.id == 0)
        return;
    pid_t pid = static_cast<pid_t>(process.id);
    ::kill(pid, SIGKILL);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        int status = 0;
        pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got != 0 && !(got < 0 && errno == EINTR))
            break;
        if (std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    process.id = 0;
}

std::string choose_folder(const std::string &) { return ""; }

std::string choose_file(const std::string &, const std::vector<std::pair<std::string, std::string>> &) { return ""; }

} // namespace app::os
