// Where a payload keeps its language runtime (python\python.exe on Windows, python/bin/python3 or python3.N on POSIX),
// and the one way the setup engine is started with it.
#include "app.h"

#include "app_os.h"
#include "child_job.h"

#include <system_error>

namespace app {

std::filesystem::path python_in(const std::filesystem::path &payload) {
    std::error_code ec;
    const std::filesystem::path windows = payload / "python" / "python.exe";
    // With an error code passed, a missing file is simply false and throws nothing, so the next
    // layout gets its turn.
    if (std::filesystem::is_regular_file(windows, ec))
        return windows;
    const std::filesystem::path bin = payload / "python" / "bin";
    if (std::filesystem::is_regular_file(bin / "python3", ec))
        return bin / "python3";
    // A missing bin folder sets ec, so the loop is skipped and the result is empty.
    std::filesystem::directory_iterator it(bin, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().u8string();
        // Takes python3.12 but not python3.12-config, a helper script that shares the prefix.
        if (name.rfind("python3.", 0) == 0 && name.find('-') == std::string::npos)
            return it->path();
    }
    return {};
}

bool spawn_engine(const std::vector<std::string> &engine_args, os::ChildJob *job, std::string *error) {
    const std::filesystem::path folder = payload();
    // An empty folder must not reach python_in, which would then search for a runtime relative to
    // the working folder.
    const std::filesystem::path runtime = folder.empty() ? std::filesystem::path() : python_in(folder);
    if (folder.empty() || runtime.empty()) {
        *error = k_no_setup_files;
        return false;
    }
    // -B stops Python from writing bytecode caches into the payload.
    std::vector<std::string> argv = {runtime.u8string(), "-B", (folder / "engine" / "engine.py").u8string(),
                                     "--payload", folder.u8string()};
    argv.insert(argv.end(), engine_args.begin(), engine_args.end());
    std::string why;
    if (!os::start_job(*job, argv, &why)) {
        *error = "Setup could not start: " + why;
        return false;
    }
    // Drops any message left from an earlier try.
    error->clear();
    return true;
}

bool spawn_engine(const std::vector<std::string> &engine_args, os::Process *process, std::string *error) {
    os::ChildJob job;
    // For callers that need only the process. It is copied out even after a failed start, so the
    // result must be checked first.
    const bool started = spawn_engine(engine_args, &job, error);
    *process = job.process;
    return started;
}

} // namespace app
