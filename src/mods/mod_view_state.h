// The mod manager's view as the runner files share it: read by mod_view.cpp, shown through mod_runner.cpp.
#pragma once

#include "mod_jobs.h"

namespace pcui {

// The view last read from view.ini (empty at start).
ModView &view_state();

} // namespace pcui
