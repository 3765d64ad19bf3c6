// Inside the setup hand-off: what each system gives the portable wait in setup_handoff.cpp. A handle is a process
// handle on Windows and a process id elsewhere; 0 is none.
#pragma once

#include <cstdint>
#include <filesystem>

namespace app::os::handoff {

using Handle = intptr_t;

// The wrapper's program name in the install root.
inline constexpr const char *k_wrapper = "VantorLauncher.exe";

// The handle a hand-off text names, or 0 when it names none here.
Handle adopt(uint64_t value);
// The process id behind the handle; 0 when it cannot be read.
unsigned long id_of(Handle handle);
bool running(Handle handle);
// The process's full program path; empty when it cannot be read.
std::filesystem::path image(Handle handle);
std::filesystem::path own_image();
// This process was started by `previous` (the app that asked for the hand-off).
bool started_by(Handle previous);
// Both creation times can be read and `a`'s is not later than `b`'s.
bool created_no_later(Handle a, Handle b);
// True when the process ended within `ms`.
bool wait_ms(Handle handle, unsigned long ms);
void release(Handle handle);
uint64_t now_ms();

// Both paths are not empty, can be made weakly canonical, and are equal ignoring letter case.
bool same_path(const std::filesystem::path &a, const std::filesystem::path &b);

} // namespace app::os::handoff
