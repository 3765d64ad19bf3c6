// The input host's system side without Windows: the monotonic clock, a condition variable for the stop event and the
// deadline, and no XInput (SDL is the only way pads are read here).
#include "input_host_platform.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct HostOsWaiter {
    std::mutex lock;
    std::condition_variable wake;
    bool stopped = false;
};

uint64_t host_os_now_ns() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

void host_os_timer_resolution(bool) {}

HostOsWaiter *host_os_waiter_create() { return new (std::nothrow) HostOsWaiter; }

void host_os_waiter_destroy(HostOsWaiter *w) { delete w; }

void host_os_waiter_stop(HostOsWaiter *w) {
    if (!w)
        return;
    std::lock_guard<std::mutex> hold(w->lock);
    w->stopped = true;
    w->wake.notify_all();
}

bool host_os_waiter_until(HostOsWaiter *w, uint64_t deadline_ns) {
    std::unique_lock<std::mutex> hold(w->lock);
    uint64_t now = host_os_now_ns();
    if (w->stopped || deadline_ns <= now)
        return w->stopped;
    w->wake.wait_for(hold, std::chrono::nanoseconds(deadline_ns - now), [w] { return w->stopped; });
    return w->stopped;
}

bool host_os_waiter_for(HostOsWaiter *w, int ms) {
    std::unique_lock<std::mutex> hold(w->lock);
    w->wake.wait_for(hold, std::chrono::milliseconds(ms < 0 ? 0 : ms), [w] { return w->stopped; });
    return w->stopped;
}

bool host_os_xinput_read(int, InputRaw *) { return false; }

void host_os_xinput_rumble(int, uint16_t, uint16_t) {}
