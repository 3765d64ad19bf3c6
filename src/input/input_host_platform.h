// What the input host needs from the system: the clock, the timer resolution, the reader thread's stop event and
// deadline wait, and XInput pads. Two forms: input_host_win32.cpp and input_host_posix.cpp (no XInput there).
#pragma once

#include <stdint.h>

#include "input_map.h"

// Monotonic nanoseconds.
uint64_t host_os_now_ns();
// Asks for (true) or gives back (false) a 1 ms system timer resolution.
void host_os_timer_resolution(bool fine);

// The reader thread's stop event and its deadline timer.
struct HostOsWaiter;
HostOsWaiter *host_os_waiter_create(); // null when the events cannot be made
void host_os_waiter_destroy(HostOsWaiter *w);
void host_os_waiter_stop(HostOsWaiter *w);
// Waits until `deadline_ns` (host_os_now_ns) or the stop; true when stopped. A deadline already reached returns at
// once.
bool host_os_waiter_until(HostOsWaiter *w, uint64_t deadline_ns);
// Waits up to `ms` for the stop; true when stopped.
bool host_os_waiter_for(HostOsWaiter *w, int ms);

// XInput user 0..3: true with the pad's raw state (sticks clamped, directions not yet derived) when it reads.
bool host_os_xinput_read(int user, InputRaw *raw);
void host_os_xinput_rumble(int user, uint16_t low, uint16_t high);
