// Removal after exit, the part both systems share: the checks that keep the script from deleting relative to
// wherever it runs, the script file, and the variables that are the only way a path reaches the script.
#include "removal_script.h"

#include "app_os.h"

namespace app::os::removal {
namespace fs = std::filesystem;

fs::path prepare(const fs::path &program, const fs::path &shortcut, const fs::path &user_folder, const Script &script,
                 std::string *why) {
    fs::path folder = program.parent_path();
    if (!program.is_absolute() || !user_folder.is_absolute() || folder.empty() || folder == folder.root_path()) {
        *why = "its folders are not known";
        return {};
    }
    // A new file under a name no other program can guess: nothing planted in a shared temporary folder is written
    // through or run in its place.
    NewFile out;
    std::string write_error;
    fs::path file = new_temp_file("VantorOlvane-uninstall-", script.extension, &out, &write_error);
    const std::string text = script.text;
    bool written = !file.empty() && write_new(out, text.data(), text.size()) && flush_new(out);
    if (!close_new(out) || !written) {
        if (!file.empty())
            remove_tree(file, &write_error);
        *why = "its clean-up script could not be written";
        return {};
    }
    file.make_preferred();
    const fs::path::string_type quote(1, fs::path::value_type('"'));
    fs::path script_value = script.quoted_path ? fs::path(quote + file.native() + quote) : file;
    // An empty value clears its variable, so none can come from the environment the app was started in.
    if (!put("VANTOR_REMOVE_PROGRAM", fs::path(program).make_preferred(), why) ||
        !put("VANTOR_REMOVE_FOLDER", folder.make_preferred(), why) ||
        !put("VANTOR_REMOVE_LINK", fs::path(shortcut).make_preferred(), why) ||
        !put("VANTOR_REMOVE_USER", fs::path(user_folder).make_preferred(), why) ||
        !put("VANTOR_REMOVE_SCRIPT", script_value, why))
        return {};
    return file;
}

} // namespace app::os::removal
