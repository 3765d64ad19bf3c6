// Inside the removal after exit: the steps both systems share before their interpreter starts, and the one call each
// system gives them.
#pragma once

#include <filesystem>
#include <string>

namespace app::os::removal {

// This system's constant script and how its interpreter takes the script's path.
struct Script {
    const char *text;
    const char *extension; // ".cmd", ".sh"
    bool quoted_path;      // VANTOR_REMOVE_SCRIPT carries its own double quotes
};

// Sets one variable of this process (an empty value clears it); false with the system's reason.
bool put(const char *name, const std::filesystem::path &value, std::string *error);

// Checks the paths, writes the script to the temporary folder and sets the five variables in their order.
// The script's path, or empty with the reason in `why`.
std::filesystem::path prepare(const std::filesystem::path &program, const std::filesystem::path &shortcut,
                              const std::filesystem::path &user_folder, const Script &script, std::string *why);

} // namespace app::os::removal
