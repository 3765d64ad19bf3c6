// Removal after exit, POSIX form: a constant sh script in the temporary folder. A running program's file can be
// deleted here at once, so the script waits for the app itself to end before it removes anything; the paths reach
// it only through the environment and are always quoted.
#include "app_os.h"
#include "removal_script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app::os {
namespace fs = std::filesystem;
namespace {

// $1 is the app's process id: an app that ends before the script starts leaves it with another parent, so $PPID
// cannot say whether the app still runs.
const char k_script[] =
    "#!/bin/sh\n"
    "[ -n \"${VANTOR_REMOVE_PROGRAM+x}\" ] && [ -n \"${VANTOR_REMOVE_FOLDER+x}\" ] && "
    "[ -n \"${VANTOR_REMOVE_USER+x}\" ] || exit 1\n"
    "VANTOR_REMOVE_TRIES=0\n"
    "while kill -0 \"$1\" 2>/dev/null; do\n"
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

} // namespace

bool removal::put(const char *name, const fs::path &value, std::string *error) {
    if (value.empty()) {
        ::unsetenv(name);
        return true;
    }
    if (::setenv(name, value.c_str(), 1) == 0)
        return true;
    *error = std::strerror(errno);
    return false;
}

bool remove_after_exit(const fs::path &program, const fs::path &shortcut, const fs::path &user_folder,
                       std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    if (removal::prepare(program, shortcut, user_folder, {k_script, ".sh", false}, &why).empty())
        return false;
    // The interpreter works in the root folder, never in the folder being removed.
    Process process;
    if (!start({"/bin/sh", "-c", "cd / && exec /bin/sh \"$VANTOR_REMOVE_SCRIPT\" " + std::to_string(process_id())},
               nullptr, &process, &why))
        return false;
    process.id = 0; // not waited for: it outlives this process
    why.clear();
    return true;
}

} // namespace app::os
