// A small POSIX program for the signal tests: what signals a child was started with, and a parent that ignores
// SIGCHLD, as some shells and service managers are.
//
//   signal_probe report <report-file>                  writes the SigBlk and SigIgn lines of /proc/self/status
//   signal_probe ignoring-sigchld <program> [args...]  ignores SIGCHLD, then becomes <program>
//   signal_probe disturbed <program> [args...]         ignores SIGPIPE, SIGHUP and SIGINT and blocks SIGTERM and
//                                                      SIGUSR1, then becomes <program>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "report" && argc == 3) {
        std::ifstream status("/proc/self/status");
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0)
                out << line << "\n";
        return 0;
    }
    if ((mode == "ignoring-sigchld" || mode == "disturbed") && argc >= 3) {
        // Kept across exec, as ignored signals and the mask are.
        if (mode == "ignoring-sigchld") {
            signal(SIGCHLD, SIG_IGN);
        } else {
            for (int sig : {SIGPIPE, SIGHUP, SIGINT})
                signal(sig, SIG_IGN);
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGTERM);
            sigaddset(&blocked, SIGUSR1);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
        }
        std::vector<char *> args(argv + 2, argv + argc);
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::perror("signal_probe: exec");
        return 127;
    }
    std::fprintf(stderr, "signal_probe: unknown use\n");
    return 2;
}
