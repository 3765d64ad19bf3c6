// Starting a child, the same on both systems over each one's start_child: a helper program, a new copy of the app in
// this one's place, or the game that this process waits for.
#include "process_start.h"
#include "log_line.h"

#include <cstdio>
#include <cstdlib>

namespace app::os {
namespace {

// argv[0]'s file name, for the log line of an abnormal end.
std::string program_name(const std::string &program) {
    size_t cut = program.find_last_of("/\\");
    return cut == std::string::npos ? program : program.substr(cut + 1);
}

} // namespace

bool start(const std::vector<std::string> &argv, const std::vector<std::string> *env, Process *process,
           std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    *process = Process{};
    if (argv.empty()) {
        why = "nothing to start";
        return false;
    }
    if (!start_child(argv, env, {}, ChildWindow::None, &process->id, &why))
        return false;
    process->name = program_name(argv[0]);
    why.clear();
    return true;
}

std::string replace_with(const std::vector<std::string> &argv) {
    std::fflush(stdout);
    Process process;
    std::string error;
    if (!start(argv, nullptr, &process, &error))
        return error;
    let_go(process);
    std::exit(0); // at once, not waiting for the new copy: it may replace or remove this program's file
}

std::string run_in_place(const std::vector<std::string> &argv, const std::filesystem::path &dir) {
    if (argv.empty())
        return "nothing to start";
    std::fflush(stdout);
    Process process;
    std::string error;
    if (!start_child(argv, nullptr, dir, ChildWindow::Own, &process.id, &error))
        return error;
    process.name = program_name(argv[0]);
    int code = wait_in_place(process);
    app::log_line("APP", "the game ended (exit %s)", exit_text(process).c_str());
    std::exit(code); // play.lock stays held until here: exactly as long as the game ran
}

} // namespace app::os
