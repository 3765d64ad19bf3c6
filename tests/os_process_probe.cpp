// A small program for the process tests: it does what cannot be done inside a test program because it ends the
// process (run_in_place, replace_with) or because it needs a fresh child's view (its descriptors, its session output).
//
//   os_process_probe run-in-place <log-base> <dir> <reason-file> <program> [args...]
//   os_process_probe replace-with <reason-file> <program> [args...]
//   os_process_probe descriptors <report-file>
//   os_process_probe redirect <log-base> <report-file>
#include "app_os.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void write_text(const std::string &file, const std::string &text) {
    std::ofstream out(fs::u8path(file), std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> rest(int argc, char **argv, int from) {
    std::vector<std::string> out;
    for (int i = from; i < argc; ++i)
        out.push_back(argv[i]);
    return out;
}

// Which descriptors this process was given, and where its standard streams lead; where /proc is there.
int descriptors(const std::string &report) {
    std::string text;
    std::error_code ec;
    int extra = 0;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        int fd = std::atoi(it->path().filename().string().c_str());
        if (fd > 2) {
            fs::path where = fs::read_symlink(it->path(), ec);
            ec.clear();
            // The listing itself holds one open folder.
            if (where.string().find("/proc/") == std::string::npos) {
                ++extra;
                text += "open " + std::to_string(fd) + " " + where.string() + "\n";
            }
        }
    }
    for (int fd = 0; fd <= 2; ++fd)
        text += "std" + std::to_string(fd) + " " +
                fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string() + "\n";
    text += "extra " + std::to_string(extra) + "\n";
    write_text(report, text);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run-in-place" && argc >= 6) {
        if (*argv[2])
            app::os::redirect_output(fs::u8path(argv[2]));
        std::string reason = app::os::run_in_place(rest(argc, argv, 5), fs::u8path(argv[3]));
        write_text(argv[4], reason);
        return 99;
    }
    if (mode == "replace-with" && argc >= 4) {
        std::string reason = app::os::replace_with(rest(argc, argv, 3));
        write_text(argv[2], reason);
        return 99;
    }
    if (mode == "descriptors" && argc == 3)
        return descriptors(argv[2]);
    if (mode == "redirect" && argc == 4) {
        app::os::redirect_output(fs::u8path(argv[2]));
        int out = std::printf("to standard output\n");
        int err = std::fprintf(stderr, "[APP] to standard error\n");
        std::fflush(stdout);
        write_text(argv[3], std::string("stdout ") + (out > 0 ? "ok" : "broken") + "\nstderr " +
                                (err > 0 && !std::ferror(stderr) ? "ok" : "broken") + "\n");
        return 0;
    }
    std::fprintf(stderr, "os_process_probe: unknown use\n");
    return 2;
}
