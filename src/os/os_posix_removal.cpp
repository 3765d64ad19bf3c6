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

// $1 is the app's process id and $2 its start time in clock ticks: an app that ends before the script starts leaves it
// with another parent, so $PPID cannot say whether the app still runs. An ended app whose parent has not reaped it
// yet (a zombie) and another process that got the same id later do not count as the app: the state and the start
// time in /proc tell them apart, where kill -0 would wait for them.
const char k_script[] =
    "#!/bin/sh\n"
    "[ -n \"${VANTOR_REMOVE_PROGRAM+x}\" ] && [ -n \"${VANTOR_REMOVE_FOLDER+x}\" ] && "
    "[ -n \"${VANTOR_REMOVE_USER+x}\" ] || exit 1\n"
    "VANTOR_REMOVE_START=\"$2\"\n"
    "app_runs() {\n"
    "  if [ ! -d /proc/self ]; then kill -0 \"$1\" 2>/dev/null; return; fi\n"
    "  VANTOR_REMOVE_STAT=$(cat \"/proc/$1/stat\" 2>/dev/null) || return 1\n"
    "  set -- ${VANTOR_REMOVE_STAT##*\")\"}\n"
    "  [ \"$1\" != Z ] && [ \"$1\" != X ] && { [ -z \"$VANTOR_REMOVE_START\" ] || [ \"${20}\" = "
    "\"$VANTOR_REMOVE_START\" ]; }\n"
    "}\n"
    "VANTOR_REMOVE_TRIES=0\n"
    "while app_runs \"$1\"; do\n"
    "  VANTOR_REMOVE_TRIES=$((VANTOR_REMOVE_TRIES + 1))\n"
    "  if [ \"$VANTOR_REMOVE_TRIES\" -ge 60 ]; then rm -f -- \"$0\"; exit 0; fi\n"
    "  sleep 1\n"
    "done\n"
    "rm -f -- \"$VANTOR_REMOVE_PROGRAM\" 2>/dev/null\n"
    "rm -f -- \"$VANTOR_REMOVE_PROGRAM.old\" \"$VANTOR_REMOVE_PROGRAM.new\" 2>/dev/null\n"
    "rm -f -- \"$VANTOR_REMOVE_FOLDER/payload.sha256\" \"$VANTOR_REMOVE_FOLDER/payload.sha256.new\" 2>/dev/null\n"
    "rm -f -- \"$VANTOR_REMOVE_FOLDER/.vantor-portable\" 2>/dev/null\n"
    "rm -f -- \"$VANTOR_REMOVE_FOLDER/place.lock\" \"$VANTOR_REMOVE_FOLDER/place-steps.txt\" 2>/dev/null\n"
    "rm -rf -- \"$VANTOR_REMOVE_FOLDER/payload\" \"$VANTOR_REMOVE_FOLDER/payload.old\" "
    "\"$VANTOR_REMOVE_FOLDER/payload.new\" \"$VANTOR_REMOVE_FOLDER/.update\" 2>/dev/null\n"
    "rmdir -- \"$VANTOR_REMOVE_FOLDER/game\" 2>/dev/null\n"
    "rmdir -- \"$VANTOR_REMOVE_FOLDER\" 2>/dev/null\n"
    "if [ -n \"${VANTOR_REMOVE_LINK+x}\" ]; then rm -f -- \"$VANTOR_REMOVE_LINK\" 2>/dev/null; fi\n"
    "rm -rf -- \"$VANTOR_REMOVE_USER/logs\" 2>/dev/null\n"
    "rmdir -- \"$VANTOR_REMOVE_USER\" 2>/dev/null\n"
    "rm -f -- \"$0\"\n";

// This process's start time in clock ticks since boot, the 22nd field of /proc/self/stat (after the program's name,
// which may hold spaces and parentheses); "" where there is none.
std::string start_time() {
    std::string stat;
    if (!read_file("/proc/self/stat", 4096, &stat))
        return "";
    size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return "";
    int field = 2;
    size_t i = at + 1;
    while (i < stat.size()) {
        while (i < stat.size() && stat[i] == ' ')
            ++i;
        size_t end = stat.find(' ', i);
        if (end == std::string::npos)
            end = stat.size();
        if (++field == 22) {
            std::string value = stat.substr(i, end - i);
            return value.find_first_not_of("0123456789") == std::string::npos ? value : "";
        }
        i = end;
    }
    return "";
}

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
    if (!start({"/bin/sh", "-c",
                "cd / && exec /bin/sh \"$VANTOR_REMOVE_SCRIPT\" " + std::to_string(process_id()) + " " + start_time()},
               nullptr, &process, &why))
        return false;
    process.id = 0; // not waited for: it outlives this process
    why.clear();
    return true;
}

} // namespace app::os
