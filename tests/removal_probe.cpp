// Plays the app at the end of an uninstall: removal_probe <shortcut> <user folder> <result file> <stay-ms>
// asks for its own removal after exit, writes the answer, stays a moment and exits. A stay of 0 exits the moment
// the removal has started, before anything else (the answer is written only on failure).
#include "app_os.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char **argv) {
    if (argc != 5)
        return 2;
    std::string error;
    bool ok = app::os::remove_after_exit(app::os::program(), std::filesystem::u8path(argv[1]),
                                         std::filesystem::u8path(argv[2]), &error);
    const int stay_ms = std::atoi(argv[4]);
    if (ok && stay_ms == 0)
        std::_Exit(0);
    std::string ignored;
    app::os::replace_file(std::filesystem::u8path(argv[3]), ok ? "ok" : "failed: " + error, ".tmp", &ignored);
    std::this_thread::sleep_for(std::chrono::milliseconds(stay_ms));
    return ok ? 0 : 1;
}
