// The input host's system side on Windows: the performance counter, a 1 ms timer resolution, a stop event with a
// high-resolution waitable timer for the poll deadlines, and XInput 1.4 (loaded when first asked for).
#include "input_host_platform.h"

#include <windows.h>
#include <timeapi.h>
#include <xinput.h>

#include <new>

// Answers the host's questions about time, waiting and XInput pads. Deadlines and the clock share
// one time base: host_os_waiter_until compares its deadline with host_os_now_ns, so callers must
// build deadlines from that clock. A waiter is created, waited on, stopped and then destroyed; its
// stop event cuts a wait short. The XInput entry points live in globals filled once, on the first
// read or rumble, and both calls do nothing useful until that load has succeeded.
struct HostOsWaiter {
    HANDLE stop = nullptr;
    HANDLE timer = nullptr; // may be missing; the stop event's own time-out stands in
};

namespace {

typedef DWORD(WINAPI *GetStateFn)(DWORD, XINPUT_STATE *);
typedef DWORD(WINAPI *SetStateFn)(DWORD, XINPUT_VIBRATION *);

INIT_ONCE g_xinput_once = INIT_ONCE_STATIC_INIT;
GetStateFn g_get_state = nullptr;
SetStateFn g_set_state = nullptr;

// Returns TRUE even when the DLL or an entry point is missing, which marks the one-time run as
// done; FALSE would make the next call try the load again. The module stays loaded, so the
// pointers stay valid.
BOOL CALLBACK load_xinput(PINIT_ONCE, PVOID, PVOID *) {
    HMODULE dll = LoadLibraryExW(L"xinput1_4.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (dll) {
        g_get_state = reinterpret_cast<GetStateFn>(reinterpret_cast<void *>(GetProcAddress(dll, "XInputGetState")));
        g_set_state = reinterpret_cast<SetStateFn>(reinterpret_cast<void *>(GetProcAddress(dll, "XInputSetState")));
    }
    return TRUE;
}

// Concurrent first callers wait here until the load has finished, so none sees half-set pointers.
// Only the read function is tested; rumble checks its own.
bool xinput_ready() {
    InitOnceExecuteOnce(&g_xinput_once, load_xinput, nullptr, nullptr);
    return g_get_state != nullptr;
}

// XInput axes can reach -32768, one step outside InputRaw's symmetric range.
int16_t clamp_axis(int v) { return static_cast<int16_t>(v < -32767 ? -32767 : (v > 32767 ? 32767 : v)); }

} // namespace

uint64_t host_os_now_ns() {
    // The counter's frequency is fixed while the system runs, so one query is enough.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    uint64_t f = static_cast<uint64_t>(frequency.QuadPart);
    uint64_t c = static_cast<uint64_t>(count.QuadPart);
    // Whole seconds and remainder are scaled apart because count * 1000000000 would soon overflow
    // 64 bits. With f = 10000000 and c = 25000000 this gives 2000000000 + 500000000 ns.
    return (c / f) * 1000000000ull + (c % f) * 1000000000ull / f;
}

// Windows wants each begin matched by an end with the same period, so callers must pair true with
// false.
void host_os_timer_resolution(bool fine) {
    if (fine)
        timeBeginPeriod(1);
    else
        timeEndPeriod(1);
}

HostOsWaiter *host_os_waiter_create() {
    HostOsWaiter *w = new (std::nothrow) HostOsWaiter;
    if (!w)
        return nullptr;
    // Manual reset: once set, the event stays signalled and later waits also return at once.
    w->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!w->stop) {
        delete w;
        return nullptr;
    }
    w->timer =
        CreateWaitableTimerExW(nullptr, nullptr, 0x2 /* CREATE_WAITABLE_TIMER_HIGH_RESOLUTION */, TIMER_ALL_ACCESS);
    return w;
}

void host_os_waiter_destroy(HostOsWaiter *w) {
    if (!w)
        return;
    if (w->timer)
        CloseHandle(w->timer);
    CloseHandle(w->stop);
    delete w;
}

void host_os_waiter_stop(HostOsWaiter *w) {
    if (w)
        SetEvent(w->stop);
}

bool host_os_waiter_until(HostOsWaiter *w, uint64_t deadline_ns) {
    // Tested first so that a stop is reported even when the deadline has already passed.
    if (WaitForSingleObject(w->stop, 0) == WAIT_OBJECT_0)
        return true;
    uint64_t now = host_os_now_ns();
    if (deadline_ns <= now)
        return false;
    uint64_t left = deadline_ns - now;
    if (w->timer) {
        LARGE_INTEGER due;
        // Rounding up keeps the timer from firing early: 250 ns left becomes -3, or 300 ns.
        due.QuadPart = -static_cast<LONGLONG>((left + 99) / 100); // relative, in 100 ns units rounded up
        if (SetWaitableTimer(w->timer, &due, 0, nullptr, nullptr, FALSE)) {
            HANDLE both[2] = {w->stop, w->timer};
            // The lowest signalled index is returned, so stop wins when both are ready.
            return WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0;
        }
    }
    DWORD ms = static_cast<DWORD>((left + 999999) / 1000000);
    return WaitForSingleObject(w->stop, ms) == WAIT_OBJECT_0;
}

// A negative time becomes a plain poll; cast directly, -1 would mean INFINITE.
bool host_os_waiter_for(HostOsWaiter *w, int ms) {
    return WaitForSingleObject(w->stop, static_cast<DWORD>(ms < 0 ? 0 : ms)) == WAIT_OBJECT_0;
}

bool host_os_xinput_read(int user, InputRaw *raw) {
    if (!xinput_ready())
        return false;
    XINPUT_STATE state;
    ZeroMemory(&state, sizeof state);
    if (g_get_state(static_cast<DWORD>(user), &state) != ERROR_SUCCESS)
        return false;
    const XINPUT_GAMEPAD &g = state.Gamepad;
    struct Bit {
        WORD mask;
        int source;
    } bits[] = {
        {XINPUT_GAMEPAD_A, INPUT_SRC_SOUTH},
        {XINPUT_GAMEPAD_B, INPUT_SRC_EAST},
        {XINPUT_GAMEPAD_X, INPUT_SRC_WEST},
        {XINPUT_GAMEPAD_Y, INPUT_SRC_NORTH},
        {XINPUT_GAMEPAD_BACK, INPUT_SRC_BACK},
        {XINPUT_GAMEPAD_START, INPUT_SRC_START},
        {XINPUT_GAMEPAD_LEFT_THUMB, INPUT_SRC_LEFT_STICK_CLICK},
        {XINPUT_GAMEPAD_RIGHT_THUMB, INPUT_SRC_RIGHT_STICK_CLICK},
        {XINPUT_GAMEPAD_LEFT_SHOULDER, INPUT_SRC_LEFT_SHOULDER},
        {XINPUT_GAMEPAD_RIGHT_SHOULDER, INPUT_SRC_RIGHT_SHOULDER},
        {XINPUT_GAMEPAD_DPAD_UP, INPUT_SRC_DPAD_UP},
        {XINPUT_GAMEPAD_DPAD_DOWN, INPUT_SRC_DPAD_DOWN},
        {XINPUT_GAMEPAD_DPAD_LEFT, INPUT_SRC_DPAD_LEFT},
        {XINPUT_GAMEPAD_DPAD_RIGHT, INPUT_SRC_DPAD_RIGHT},
    };
    // Cleared only after a successful read, so a failed one leaves the caller's data alone.
    // Sources XInput does not report stay 0.
    ZeroMemory(raw, sizeof *raw);
    for (const Bit &b : bits)
        if (g.wButtons & b.mask)
            raw->src[b.source] = 32767;
    // Scales 0..255 to 0..32767: 128 gives 16447 and 255 gives exactly 32767.
    raw->src[INPUT_SRC_LEFT_TRIGGER] = static_cast<int16_t>(g.bLeftTrigger * 32767 / 255);
    raw->src[INPUT_SRC_RIGHT_TRIGGER] = static_cast<int16_t>(g.bRightTrigger * 32767 / 255);
    raw->lx = clamp_axis(g.sThumbLX);
    raw->ly = clamp_axis(g.sThumbLY);
    raw->rx = clamp_axis(g.sThumbRX);
    raw->ry = clamp_axis(g.sThumbRY);
    return true;
}

void host_os_xinput_rumble(int user, uint16_t low, uint16_t high) {
    if (!xinput_ready() || !g_set_state)
        return;
    XINPUT_VIBRATION v;
    v.wLeftMotorSpeed = low;
    v.wRightMotorSpeed = high;
    g_set_state(static_cast<DWORD>(user), &v);
}
