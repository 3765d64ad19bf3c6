// How both backends report a child's end: one rule, so that no ended child ever reads as still running.
#pragma once

#include "app_os.h"

namespace app::os {

// How an end came about, as far as the log cares.
enum class End { Exited, Signalled, Unreadable };

// Forgets `process`, keeps `code` in it and logs an abnormal end; the value `finished` and `wait` give for it.
int report_end(Process &process, uint32_t code, End how);

} // namespace app::os
