// Removal after exit, POSIX form: a constant sh script in the temporary folder. A running program's file can be
// deleted here at once, so the script waits for the app itself (its parent) to end before it removes anything;
// the paths reach it only through the environment and are always quoted.
#include "app_os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace app::os {
namespace fs = std::filesystem;
namespace {

const char k_script[] =
    "#!/bin/sh\n"
    "[ -n \"${VANTOR_REMOVE_PROGRAM+x}\" ] && [ -n \"${VANTOR_REMOVE_FOLDER+x}\" ] && "
    "[ -n \"${VANTOR_REMOVE_USER+x}\" ] || exit 1\n"
    "VANTOR_REMOVE_TRIES=0\n"
    "while kill -0 \"$PPID\" 2>/dev/null; do\n"
    "  VANTOR_REMOVE_TRIES=$((VANTOR_REMOVE_TRIES + 1))\n"
    "  if [ \"$VANTOR_REMOVE_TRIES\" -ge 60 ]; then rm -f -- \"$0\"; exit 0; fi\n"
    "  sleep 1\n"
    "done\n"
    "rm -f -- \"$VANTOR_REMOVE_PROGRAM\" 2>/dev/null\n"
    "rm -f -- \"$VANTOR_REMOVE_PROGRAM.old\" 2>/dev/null\n"
    "rm -f -- \"$VANTOR_REMOVE_FOLDER/payload.sha256\" 2>/dev/null\n"
    "rm -f -- \"$VANTOR_REMOVE_FOLDER/.vantor-portable\" 2>/dev/null\n"
    "rm -rf -- \"$VANTOR_REMOVE_FOLDER/payload\" \"$VANTOR_REMOVE_FOLDER/payload.old\" "
    "\"$VANTOR_REMOVE_FOLDER/payload.new\" 2>/dev/null\n"
    "rmdir -- \"$VANTOR_REMOVE_FOLDER/game\" 2>/dev/null\n"
    "rmdir -- \"$VANTOR_REMOVE_FOLDER\" 2>/dev/null\n"
    "if [ -n \"${VANTOR_REMOVE_LINK+x}\" ]; then rm -f -- \"$VANTOR_REMOVE_LINK\" 2>/dev/null; fi\n"
    "rm -rf -- \"$VANTOR_REMOVE_USER/logs\" 2>/dev/null\n"
    "rmdir -- \"$VANTOR_REMOVE_USER\" 2>/dev/null\n"
    "rm -f -- \"$0\"\n";

// An empty value clears the variable, so none can come from the environment the app was started in.
bool put(const char *name, const std::string &value, std::string *error) {
    int result = value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
    if (result == 0 || value.empty())
        return true;
    *error = std::strerror(errno);
    return false;
}

} // namespace

bool remove_after_exit(const fs::path &program, const fs::path &shortcut, const fs::path &user_folder,
                       std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    fs::path folder = program.parent_path();
    // An empty or relative path would make the script delete relative to wherever it runs.
    if (!program.is_absolute() || !user_folder.is_absolute() || folder.empty() || folder == folder.root_path()) {
        why = "its folders are not known";
        return false;
    }
    std::error_code ec;
    fs::path script = fs::temp_directory_path(ec) / ("VantorOlvane-uninstall-" + std::to_string(process_id()) + ".sh");
    std::string write_error;
    // A shared temporary folder may already hold something under these predictable names (a link, say).
    fs::path temp = script;
    temp += ".tmp";
    remove_tree(script, &write_error);
    remove_tree(temp, &write_error);
    if (ec || !replace_file(script, k_script, ".tmp", &write_error)) {
        why = "its clean-up script could not be written";
        return false;
    }
    if (!put("VANTOR_REMOVE_PROGRAM", program.string(), &why) || !put("VANTOR_REMOVE_FOLDER", folder.string(), &why) ||
        !put("VANTOR_REMOVE_LINK", shortcut.string(), &why) || !put("VANTOR_REMOVE_USER", user_folder.string(), &why) ||
        !put("VANTOR_REMOVE_SCRIPT", script.string(), &why))
        return false;
    // The interpreter works in the root folder, never in the folder being removed.
    Process process;
    if (!start({"/bin/sh", "-c", "cd / && exec /bin/sh \"$VANTOR_REMOVE_SCRIPT\""}, nullptr, &process, &why))
        return false;
    process.id = 0; // not waited for: it outlives this process
    why.clear();
    return true;
}

} // namespace app::os
