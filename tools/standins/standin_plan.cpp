// The stand-in's plan mode: a small line language that lets a test say what a child program of the payload does.
//
//   on TEXT                 the following steps run only when the arguments, joined by spaces, contain TEXT
//                           ("on *": always)
//   write PATH TEXT         TEXT into PATH through PATH.standin-tmp and a rename; append PATH TEXT
//   mkdir PATH | remove PATH | copy FROM TO | chmod PATH OCTAL-MODE
//   sleep MS | wait-file PATH MS | exit-if-file PATH CODE | exit CODE
//   signal N                raises signal N: a POSIX program ends by it, as a crashed or killed one does
//   report PATH             what this process was given, as the game role writes it
//   log TEXT                a line into the file named by OLVANE_STANDIN_LOG
//   lock PATH | lock-or-exit PATH CODE
//   run PROGRAM ARGS... | spawn PROGRAM ARGS...
//
// Before a step runs, {arg:N}, {opt:--name}, {env:NAME}, {cwd}, {pid} and the escapes \n \r \t \\ are replaced.
#include <SDL3/SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app_os.h"
#include "standin.h"

namespace fs = std::filesystem;

namespace {

struct Call {
    int argc;
    char **argv;
};

std::string option_value(const Call &call, const std::string &name) {
    for (int i = 0; i + 1 < call.argc; ++i)
        if (name == call.argv[i])
            return call.argv[i + 1];
    return "";
}

std::string working_folder() {
    char *cwd = SDL_GetCurrentDirectory();
    std::string text = cwd ? cwd : "";
    SDL_free(cwd);
    return text;
}

std::string expand(const std::string &text, const Call &call) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Only these four escapes: any other backslash is part of a Windows path.
        if (text[i] == '\\' && i + 1 < text.size() && std::string("nrt\\").find(text[i + 1]) != std::string::npos) {
            char c = text[i + 1];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
            i += 2;
            continue;
        }
        if (text[i] == '{') {
            size_t end = text.find('}', i);
            if (end != std::string::npos) {
                std::string key = text.substr(i + 1, end - i - 1);
                bool known = true;
                if (key.rfind("arg:", 0) == 0) {
                    int n = std::atoi(key.c_str() + 4);
                    out += n >= 0 && n < call.argc ? call.argv[n] : "";
                } else if (key.rfind("opt:", 0) == 0) {
                    out += option_value(call, key.substr(4));
                } else if (key.rfind("env:", 0) == 0) {
                    out += standin::env(key.substr(4).c_str());
                } else if (key == "cwd") {
                    out += working_folder();
                } else if (key == "pid") {
                    out += std::to_string(app::os::process_id());
                } else {
                    known = false;
                }
                if (known) {
                    i = end + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// The first word and the rest of the line after it (leading spaces dropped).
std::pair<std::string, std::string> split_first(const std::string &text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {"", ""};
    size_t end = text.find(' ', start);
    if (end == std::string::npos)
        return {text.substr(start), ""};
    size_t rest = text.find_first_not_of(' ', end);
    return {text.substr(start, end - start), rest == std::string::npos ? "" : text.substr(rest)};
}

std::vector<std::string> words(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

fs::path path_of(const std::string &text) { return fs::u8path(text); }

void write_text(const std::string &path, const std::string &text, bool append) {
    fs::path target = path_of(path);
    std::error_code ec;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    if (append) {
        std::ofstream out(target, std::ios::binary | std::ios::app);
        out << text;
        return;
    }
    fs::path temp = target;
    temp += ".standin-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A reader's open handle can refuse the rename for a moment under Wine, as it can on Windows.
    for (int tries = 0; tries < 50; ++tries) {
        fs::rename(temp, target, ec);
        if (!ec)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void log_line(const std::string &text) {
    std::string log = standin::env("OLVANE_STANDIN_LOG");
    if (!log.empty())
        write_text(log, text + "\n", true);
}

bool matches(const std::string &text, const Call &call) {
    if (text == "*")
        return true;
    std::string line;
    for (int i = 0; i < call.argc; ++i)
        line += (i ? " " : "") + std::string(call.argv[i]);
    return line.find(text) != std::string::npos;
}

int start(const std::vector<std::string> &argv, bool wait) {
    app::os::Process process;
    std::string error;
    if (!app::os::start(argv, nullptr, &process, &error)) {
        log_line("standin: could not start " + (argv.empty() ? std::string() : argv[0]) + ": " + error);
        return -1;
    }
    return wait ? app::os::wait(process) : 0;
}

} // namespace

int standin::run_plan(const std::string &plan_path, int argc, char **argv) {
    std::ifstream in(fs::u8path(plan_path), std::ios::binary);
    if (!in)
        return 90;
    Call call{argc, argv};
    std::vector<intptr_t> locks;
    bool active = true;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto [verb, rest] = split_first(line);
        if (verb.empty() || verb[0] == '#')
            continue;
        if (verb == "on") {
            active = matches(expand(rest, call), call);
            continue;
        }
        if (!active)
            continue;
        auto [first, tail] = split_first(rest);
        std::string a = expand(first, call);
        std::vector<std::string> args = words(rest);
        for (auto &w : args)
            w = expand(w, call);
        if (verb == "write" || verb == "append") {
            write_text(a, expand(tail, call), verb == "append");
        } else if (verb == "mkdir") {
            std::error_code ec;
            fs::create_directories(path_of(a), ec);
        } else if (verb == "remove") {
            std::error_code ec;
            fs::remove_all(path_of(a), ec);
        } else if (verb == "copy" && args.size() >= 2) {
            std::error_code ec;
            fs::copy_file(path_of(args[0]), path_of(args[1]), fs::copy_options::overwrite_existing, ec);
        } else if (verb == "chmod" && args.size() >= 2) {
            std::error_code ec;
            fs::permissions(path_of(args[0]), static_cast<fs::perms>(std::strtoul(args[1].c_str(), nullptr, 8)), ec);
        } else if (verb == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(a.c_str())));
        } else if (verb == "wait-file" && args.size() >= 2) {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(args[1].c_str()));
            std::error_code ec;
            while (!fs::exists(path_of(args[0]), ec) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (verb == "exit-if-file" && args.size() >= 2) {
            std::error_code ec;
            if (fs::exists(path_of(args[0]), ec))
                return std::atoi(args[1].c_str());
        } else if (verb == "report") {
            write_text(a, standin::report(argc, argv), false);
        } else if (verb == "log") {
            log_line(expand(rest, call));
        } else if (verb == "lock" || verb == "lock-or-exit") {
            intptr_t lock = app::os::lock_file(path_of(a));
            if (lock >= 0)
                locks.push_back(lock);
            else if (verb == "lock-or-exit" && args.size() >= 2)
                return std::atoi(args[1].c_str());
        } else if (verb == "run" || verb == "spawn") {
            start(args, verb == "run");
        } else if (verb == "signal") {
            // At its default first: a sanitizer's handler would turn the crash into an ordinary exit.
            int sig = std::atoi(a.c_str());
            std::signal(sig, SIG_DFL);
            std::raise(sig);
        } else if (verb == "exit") {
            return std::atoi(a.c_str());
        } else {
            log_line("standin: unknown step " + verb);
        }
    }
    for (intptr_t lock : locks)
        app::os::unlock_file(lock);
    return 0;
}
