// Removal after exit, the part both systems share: the checks that keep the script from deleting relative to
// wherever it runs, the script file, and the variables that are the only way a path reaches the script.
#include "removal_script.h"

#include "app_os.h"

#include <system_error>

namespace app::os::removal {
namespace fs = std::filesystem;

fs::path prepare(const fs::path &program, const fs::path &shortcut, const fs::path &user_folder, const Script &script,
                 std::string *why) {
    fs::path folder = program.parent_path();
    if (!program.is_absolute() || !user_folder.is_absolute() || folder.empty() || folder == folder.root_path()) {
        *why = "its folders are not known";
        return {};
    }
    std::error_code ec;
    fs::path file = fs::temp_directory_path(ec) /
                    ("VantorOlvane-uninstall-" + std::to_string(process_id()) + script.extension);
    // A shared temporary folder may already hold something under these predictable names (a link, say).
    fs::path temp = file;
    temp += ".tmp";
    std::string write_error;
    if (!ec) {
        remove_tree(file, &write_error);
        remove_tree(temp, &write_error);
    }
    if (ec || !replace_file(file, script.text, ".tmp", &write_error)) {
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
