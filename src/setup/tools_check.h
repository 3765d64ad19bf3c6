// The Build Tools check: the engine is asked once whether the C++ Build Tools the payload's toolchain needs are
// there; the wizard, repair and the update offer show their box from the answer (g_tools_missing, g_tools_known).
#pragma once

namespace app {

// Asks the engine once (first frame); without a runtime the answer is known at once: nothing to wait for.
void start_tools_check();
// Takes the answer when the engine has exited (each frame).
void poll_tools_check();

} // namespace app
