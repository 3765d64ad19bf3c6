// The one place every file-system change of app::os passes before it is made, so that a test can interrupt a change
// of several steps at any of them.
#pragma once

#include <filesystem>

namespace app::os {

// `change` names the kind of step ("create", "write", "flush", "rename", "remove", "link", "unpack"). True when the
// step is to fail. In the program players get this does nothing; test programs built with fault points count the
// passes and, at the pass that OLVANE_FAULT_AT names, end the process as a kill would (OLVANE_FAULT_MODE "kill", the
// default) or make that one step fail ("fail"). OLVANE_FAULT_UNDER limits the count to paths inside one folder.
bool fault_point(const char *change, const std::filesystem::path &path);

} // namespace app::os
