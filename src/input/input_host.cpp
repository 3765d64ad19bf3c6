// The input host: the reader thread, the devices and the four player slots, assignment, rumble, the snapshots and
// the accessors the launcher calls.
//
//   state        - the host record, devices, slots, virtual test pads
//   devices      - planning the slots, assigning and freeing devices, Steam duplicates
//   sdl          - the arrival watch, opening pads, virtual test pads, reading an SDL pad
//   hot-plug     - arrivals and departures each pass, the Steam reconciliation, the XInput rescan
//   rumble       - one slot's motors
//   reader       - the thread: first scan, poll loop, shutdown
//   accessors    - the C interface
//
// Lock order: the host lock may be held while SDL is called; the arrival watch (called by SDL) takes only its own
// spin lock, and the accessors the main thread calls never call SDL, so nothing waits in a circle.
#include "input_host.h"
#include "log_line.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "input_host_platform.h"

namespace {

// ---- state ----------------------------------------------------------------------------------------------------------

constexpr int k_slots = 4;
// More records than slots, so a pad beyond the four players can stay open with slot -1 without
// being read.
constexpr int k_devices = 8;
// An unchanged rumble is sent again this often. It must stay well below k_min_run_ms, or the
// motors would lapse between two sends.
constexpr int k_resend_ms = 100;
constexpr int k_min_run_ms = 300;
constexpr int k_connect_buzz_ms = 250;
constexpr int k_test_buzz_ms = 400;
constexpr int k_xinput_rescan_ms = 1000;
constexpr int k_watch_room = 32;
constexpr uint16_t k_valve = 0x28DE;
constexpr const char *k_steam_virtual = "Steam Virtual Gamepad";

enum Backend { BACKEND_NONE = 0, BACKEND_SDL = 1, BACKEND_XINPUT = 2 };

// One opened pad. A record is plain data, so it can be cleared with memset; `pad`, `id` and
// `virtual_joystick` belong to SDL pads and `xinput_user` to XInput pads. The reader thread adds
// and removes records while the host runs.
struct Device {
    bool used;
    int backend;
    // Slot index 0 to 3, or -1 for none. It mirrors Slot::device: when this is s, slots[s].device
    // is this record's index, and both sides must change together under the lock.
    int slot;
    char name[64];
    SDL_Gamepad *pad;
    SDL_JoystickID id;
    SDL_Joystick *virtual_joystick;
    bool is_virtual;
    int xinput_user;
};

struct Slot {
    // Index into Host::devices, or -1 when no pad plays here, which is also the case for the
    // keyboard's own slot.
    int device;
    uint16_t want_low, want_high;
    // What was last sent to the motors and when. apply_rumble compares against these to leave out
    // repeats.
    uint16_t told_low, told_high;
    uint64_t told_ms;
    // Until this time a running pulse isn't switched off, even when zero is wanted.
    uint64_t hold_until;
    // Until this time the connect or test buzz replaces the wanted strengths.
    uint64_t buzz_until;
};

// Shared between the reader thread and the accessors. The atomic members are used without the
// lock; the configuration, devices, slots and snapshots need it when another thread could be
// looking. The thread and waiter are handled by start and stop.
struct Host {
    std::atomic<bool> running{false};
    std::mutex lock;
    std::thread thread;
    HostOsWaiter *waiter = nullptr;
    InputHostConfig cfg{};
    int keyboard_slot = -1;
    bool keyboard_merged = false;
    int players = 1;
    std::atomic<unsigned char> keys[INPUT_KEY_COUNT];
    std::atomic<int> focused{1};
    Device devices[k_devices]{};
    Slot slots[k_slots]{};
    InputRaw raw[k_slots]{};
    int pads_found = 0;
    bool sdl = false;
};

Host g_host;
// Atomic because it can be set while the reader is assigning a pad.
std::atomic<void (*)(int)> g_pad_slot{nullptr};
int g_poll_ms = 2;

// The start waits for the first scan and the stop for the thread's end, each with a time limit.
std::mutex g_signal_lock;
// Carries both flags below, so each wait tests its own flag and not merely that it was woken.
std::condition_variable g_signal;
bool g_ready = false;
bool g_done = false;

// The first g_virtual_count entries of both arrays belong together, index by index.
SDL_JoystickID g_virtual_ids[k_slots];
SDL_Joystick *g_virtual_joysticks[k_slots];
int g_virtual_count = 0;

// Arrivals and departures noted by the watch, whichever thread pumps SDL's events.
struct WatchEntry {
    bool added;
    SDL_JoystickID id;
};
// Separate from the host lock because SDL can call the watch from inside an SDL call made with the
// host lock held. Taking that mutex a second time on one thread would deadlock.
SDL_SpinLock g_watch_lock = 0;
WatchEntry g_watch[k_watch_room];
int g_watch_count = 0;

// Counts send attempts so that only the first few reach the log; rumble can be sent many times a
// second.
std::atomic<int> g_rumble_logged{0};
std::atomic<int> g_virtual_rumble_logged{0};

// Whole milliseconds of the same clock that gives the poll deadlines.
uint64_t now_ms() { return host_os_now_ns() / 1000000ull; }

void set_name(Device *d, const char *name) {
    if (!name || !*name)
        name = "pad";
    // Names longer than 63 characters are cut; the result is terminated either way.
    std::snprintf(d->name, sizeof d->name, "%s", name);
}

// ---- devices --------------------------------------------------------------------------------------------------------

// Where the keyboard plays and how many players there are; fixed for the whole run.
void plan_slots(int pads) {
    // `pads` is at most four here. Assignment skips the keyboard's slot, so this has to run before
    // the first assign_device.
    Host &h = g_host;
    h.keyboard_slot = -1;
    h.keyboard_merged = false;
    switch (h.cfg.keyboard) {
    case INPUT_HOST_KEYBOARD_OFF: break;
    case INPUT_HOST_KEYBOARD_MERGE: h.keyboard_merged = true; break;
    case INPUT_HOST_KEYBOARD_SLOT1:
    case INPUT_HOST_KEYBOARD_SLOT2:
    case INPUT_HOST_KEYBOARD_SLOT3:
    case INPUT_HOST_KEYBOARD_SLOT4: h.keyboard_slot = h.cfg.keyboard - INPUT_HOST_KEYBOARD_SLOT1; break;
    default: // auto
        // Two pads put the keyboard in slot 2, as player 3. With four pads no slot is left, so it
        // shares player 1.
        if (pads < k_slots)
            h.keyboard_slot = pads;
        else
            h.keyboard_merged = true;
        break;
    }
    // The count must reach the keyboard's slot even with empty slots before it. One pad and the
    // keyboard fixed to player 4 first give 2, then 4. The players setting can raise the count
    // further, and the result stays within 1 to 4.
    int count = pads + (h.keyboard_slot >= 0 ? 1 : 0);
    if (count < h.keyboard_slot + 1)
        count = h.keyboard_slot + 1;
    if (count < h.cfg.players)
        count = h.cfg.players;
    if (count < 1)
        count = 1;
    if (count > k_slots)
        count = k_slots;
    h.players = count;
}

// The next pad in this slot must not inherit a pulse, a buzz or the last sent strengths. A stale
// told value could make its first rumble look like a repeat.
void clear_slot_motors(Slot *s) {
    s->want_low = s->want_high = 0;
    s->told_low = s->told_high = 0;
    s->told_ms = s->hold_until = s->buzz_until = 0;
}

// Under the lock.
void assign_device(int d, bool at_start) {
    Host &h = g_host;
    Device &dev = h.devices[d];
    // The lowest free slot wins. With the keyboard in slot 1, the first pad becomes player 1 and
    // the second player 3.
    for (int s = 0; s < k_slots; ++s) {
        if (s == h.keyboard_slot || h.slots[s].device >= 0)
            continue;
        h.slots[s].device = d;
        dev.slot = s;
        app::log_line("INPUT", "%s is player %d", dev.name, s + 1);
        // Runs on the reader thread with the host lock held. The callback must not call an
        // accessor that takes that lock, such as xbox_HostInputPlayerCount, or it would wait for
        // itself.
        if (void (*callback)(int) = g_pad_slot.load())
            callback(s + 1);
        // Virtual pads attached at start stay quiet; one plugged in later buzzes like a real pad.
        if (h.cfg.rumble_on_connect && !(dev.is_virtual && at_start))
            h.slots[s].buzz_until = now_ms() + k_connect_buzz_ms;
        return;
    }
    // The record stays in use with slot -1, and the pad stays open.
    app::log_line("INPUT", "%s ignored: all four players have a device", dev.name);
}

// Under the lock.
void free_device(int d) {
    Host &h = g_host;
    Device &dev = h.devices[d];
    // The slot must be cleared before the record, since the record holds the slot's index.
    if (dev.slot >= 0) {
        app::log_line("INPUT", "%s removed from player %d", dev.name, dev.slot + 1);
        h.slots[dev.slot].device = -1;
        clear_slot_motors(&h.slots[dev.slot]);
    }
    if (dev.pad)
        SDL_CloseGamepad(dev.pad);
    // Zero is a valid slot, so the -1 has to be put back after clearing.
    std::memset(&dev, 0, sizeof dev);
    dev.slot = -1;
}

// Only the reader thread takes and frees records while the host runs, so the index stays free
// until that thread fills it.
int free_record() {
    for (int d = 0; d < k_devices; ++d)
        if (!g_host.devices[d].used)
            return d;
    return -1;
}

bool is_virtual_id(SDL_JoystickID id) {
    for (int i = 0; i < g_virtual_count; ++i)
        if (g_virtual_ids[i] == id)
            return true;
    return false;
}

SDL_Joystick *virtual_joystick_of(SDL_JoystickID id) {
    for (int i = 0; i < g_virtual_count; ++i)
        if (g_virtual_ids[i] == id)
            return g_virtual_joysticks[i];
    return nullptr;
}

// Compares the 21 characters of the constant, so a name with something added after them also
// matches.
bool steam_virtual_name(const char *name) { return name && std::strncmp(name, k_steam_virtual, 21) == 0; }

// Steam Input shows two pads for one controller; the one Steam builds stands for the physical one.
bool steam_duplicate(SDL_JoystickID id) {
    // The vendor test comes first because it leaves pads of other makers alone. The virtual pad
    // itself is ruled out too, or it could be dropped in favour of another virtual one.
    if (SDL_GetGamepadVendorForID(id) != k_valve || steam_virtual_name(SDL_GetGamepadNameForID(id)))
        return false;
    // A pad counts as a duplicate only while a virtual pad is present. Without one it is opened
    // like other pads.
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    bool found = false;
    for (int i = 0; ids && i < count && !found; ++i)
        found = ids[i] != id && steam_virtual_name(SDL_GetGamepadNameForID(ids[i]));
    SDL_free(ids);
    return found;
}

// The backend test matters because an XInput record has id 0 and no SDL pad.
int device_with_id(SDL_JoystickID id) {
    for (int d = 0; d < k_devices; ++d)
        if (g_host.devices[d].used && g_host.devices[d].backend == BACKEND_SDL && g_host.devices[d].id == id)
            return d;
    return -1;
}

// ---- sdl ------------------------------------------------------------------------------------------------------------

bool SDLCALL arrival_watch(void *, SDL_Event *event) {
    // Only notes the event. Opening and closing wait for hotplug_sdl, because this can run on
    // whichever thread pumps SDL.
    if (event->type != SDL_EVENT_GAMEPAD_ADDED && event->type != SDL_EVENT_GAMEPAD_REMOVED)
        return true;
    SDL_LockSpinlock(&g_watch_lock);
    // When the list is full, further entries are dropped. An arrival lost this way is still found
    // when steam_reconcile lists the pads again.
    if (g_watch_count < k_watch_room)
        g_watch[g_watch_count++] = WatchEntry{event->type == SDL_EVENT_GAMEPAD_ADDED, event->gdevice.which};
    SDL_UnlockSpinlock(&g_watch_lock);
    return true;
}

bool SDLCALL virtual_rumble(void *userdata, Uint16 low, Uint16 high) {
    // The first 80 calls are logged; later ones still report success to SDL.
    if (g_virtual_rumble_logged.fetch_add(1) < 80)
        app::log_line("INPUT", "virtual pad %d rumble: %u %u", static_cast<int>(reinterpret_cast<intptr_t>(userdata)),
                      static_cast<unsigned>(low), static_cast<unsigned>(high));
    return true;
}

// Attaches virtual test pads until there are `n` (at most four); the number attached.
int attach_virtual_pads(int n) {
    int attached = 0;
    while (g_virtual_count < n && g_virtual_count < k_slots) {
        SDL_VirtualJoystickDesc desc;
        // Has to come before the fields are set, since it clears the structure and fills in its
        // version.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "Virtual test pad";
        // Numbered from 1, so the rumble log speaks of virtual pad 1 for index 0.
        desc.userdata = reinterpret_cast<void *>(static_cast<intptr_t>(g_virtual_count + 1));
        desc.Rumble = virtual_rumble;
        SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
        if (!id)
            break;
        SDL_Joystick *joystick = SDL_OpenJoystick(id);
        if (joystick) {
            // A trigger axis rests at its lowest value. Left at 0, the middle of the range, it
            // would read as half pulled.
            SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768);
            SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, -32768);
        }
        g_virtual_ids[g_virtual_count] = id;
        g_virtual_joysticks[g_virtual_count] = joystick;
        ++g_virtual_count;
        ++attached;
    }
    return attached;
}

void detach_virtual_pads() {
    // Each joystick is closed before its device is detached. The count goes to zero last, so a
    // later start attaches from index 0 again.
    for (int i = 0; i < g_virtual_count; ++i) {
        if (g_virtual_joysticks[i])
            SDL_CloseJoystick(g_virtual_joysticks[i]);
        SDL_DetachVirtualJoystick(g_virtual_ids[i]);
    }
    g_virtual_count = 0;
}

// Fills a device record for an opened pad; -1 (and the pad closed) when all records are taken.
int record_pad(SDL_Gamepad *pad, SDL_JoystickID id) {
    // Takes over the opened pad: it ends up either in a record, closed later by free_device, or
    // closed right here.
    int d = free_record();
    if (d < 0) {
        SDL_CloseGamepad(pad);
        return -1;
    }
    // Must be called without the host lock, which is not recursive.
    std::lock_guard<std::mutex> hold(g_host.lock);
    Device &dev = g_host.devices[d];
    std::memset(&dev, 0, sizeof dev);
    dev.used = true;
    dev.backend = BACKEND_SDL;
    dev.slot = -1;
    set_name(&dev, SDL_GetGamepadName(pad));
    dev.pad = pad;
    dev.id = id;
    dev.is_virtual = is_virtual_id(id);
    dev.virtual_joystick = virtual_joystick_of(id);
    return d;
}

// A pad that arrives while running.
void open_arrival(SDL_JoystickID id) {
    // The id test stops a pad from being opened twice. Pads opened at start can also appear in the
    // watch list, and steam_reconcile offers every listed pad again.
    if (device_with_id(id) >= 0 || steam_duplicate(id))
        return;
    SDL_Gamepad *pad = SDL_OpenGamepad(id);
    if (!pad) {
        app::log_line("INPUT", "could not open pad: %s", SDL_GetError());
        return;
    }
    int d = record_pad(pad, id);
    if (d < 0)
        return;
    // record_pad has released the lock by now, so it is taken again for the assignment.
    std::lock_guard<std::mutex> hold(g_host.lock);
    assign_device(d, false);
}

// Leaves out -32768 so that the value can be negated: 32768 would not fit in 16 bits.
int16_t clamp_axis(int v) { return static_cast<int16_t>(v < -32767 ? -32767 : (v > 32767 ? 32767 : v)); }

// Splits each stick axis into two one-sided sources, so a direction can be mapped like a button.
// With lx at -20000, left becomes 20000 and right 0.
void derive_directions(InputRaw *raw) {
    raw->src[INPUT_SRC_LSTICK_UP] = raw->ly > 0 ? raw->ly : 0;
    raw->src[INPUT_SRC_LSTICK_DOWN] = raw->ly < 0 ? static_cast<int16_t>(-raw->ly) : 0;
    raw->src[INPUT_SRC_LSTICK_LEFT] = raw->lx < 0 ? static_cast<int16_t>(-raw->lx) : 0;
    raw->src[INPUT_SRC_LSTICK_RIGHT] = raw->lx > 0 ? raw->lx : 0;
    raw->src[INPUT_SRC_RSTICK_UP] = raw->ry > 0 ? raw->ry : 0;
    raw->src[INPUT_SRC_RSTICK_DOWN] = raw->ry < 0 ? static_cast<int16_t>(-raw->ry) : 0;
    raw->src[INPUT_SRC_RSTICK_LEFT] = raw->rx < 0 ? static_cast<int16_t>(-raw->rx) : 0;
    raw->src[INPUT_SRC_RSTICK_RIGHT] = raw->rx > 0 ? raw->rx : 0;
}

bool read_sdl_pad(SDL_Gamepad *pad, InputRaw *raw) {
    // Cleared before the connection test, so a pad that fails it gives a snapshot with nothing
    // pressed. The loop below also sets only the pressed buttons.
    std::memset(raw, 0, sizeof *raw);
    if (!pad || !SDL_GamepadConnected(pad))
        return false;
    static const struct {
        SDL_GamepadButton button;
        int source;
    } buttons[] = {
        {SDL_GAMEPAD_BUTTON_SOUTH, INPUT_SRC_SOUTH},
        {SDL_GAMEPAD_BUTTON_EAST, INPUT_SRC_EAST},
        {SDL_GAMEPAD_BUTTON_WEST, INPUT_SRC_WEST},
        {SDL_GAMEPAD_BUTTON_NORTH, INPUT_SRC_NORTH},
        {SDL_GAMEPAD_BUTTON_BACK, INPUT_SRC_BACK},
        {SDL_GAMEPAD_BUTTON_GUIDE, INPUT_SRC_GUIDE},
        {SDL_GAMEPAD_BUTTON_START, INPUT_SRC_START},
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, INPUT_SRC_LEFT_STICK_CLICK},
        {SDL_GAMEPAD_BUTTON_RIGHT_STICK, INPUT_SRC_RIGHT_STICK_CLICK},
        {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, INPUT_SRC_LEFT_SHOULDER},
        {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, INPUT_SRC_RIGHT_SHOULDER},
        {SDL_GAMEPAD_BUTTON_DPAD_UP, INPUT_SRC_DPAD_UP},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, INPUT_SRC_DPAD_DOWN},
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, INPUT_SRC_DPAD_LEFT},
        {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, INPUT_SRC_DPAD_RIGHT},
        {SDL_GAMEPAD_BUTTON_MISC1, INPUT_SRC_MISC1},
        {SDL_GAMEPAD_BUTTON_TOUCHPAD, INPUT_SRC_TOUCHPAD},
        {SDL_GAMEPAD_BUTTON_RIGHT_PADDLE1, INPUT_SRC_PADDLE1},
        {SDL_GAMEPAD_BUTTON_LEFT_PADDLE1, INPUT_SRC_PADDLE2},
        {SDL_GAMEPAD_BUTTON_RIGHT_PADDLE2, INPUT_SRC_PADDLE3},
        {SDL_GAMEPAD_BUTTON_LEFT_PADDLE2, INPUT_SRC_PADDLE4},
    };
    // A pressed button gets the full value of an axis, so buttons, triggers and stick directions
    // share one scale.
    for (const auto &b : buttons)
        if (SDL_GetGamepadButton(pad, b.button))
            raw->src[b.source] = 32767;
    int lt = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER);
    int rt = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
    raw->src[INPUT_SRC_LEFT_TRIGGER] = static_cast<int16_t>(lt < 0 ? 0 : lt);
    raw->src[INPUT_SRC_RIGHT_TRIGGER] = static_cast<int16_t>(rt < 0 ? 0 : rt);
    // SDL's Y axes point down, the console's up.
    raw->lx = clamp_axis(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX));
    // -1 - y turns the axis round without leaving the 16-bit range at the top: -32768 becomes
    // 32767. At the other end 32767 becomes -32768, which clamp_axis raises to -32767.
    raw->ly = clamp_axis(-1 - SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY));
    raw->rx = clamp_axis(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHTX));
    raw->ry = clamp_axis(-1 - SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHTY));
    // Must follow the axis reads, since it works from lx, ly, rx and ry.
    derive_directions(raw);
    return true;
}

// Up to 400 ms for the pads to show up: stable for 100 ms with a pad, or stable at none for 100 ms and one more step.
void settle_pads(HostOsWaiter *waiter) {
    uint64_t begin = now_ms();
    uint64_t since = begin;
    // No real count is -1, so the first pass starts the stability clock.
    int last = -1;
    for (;;) {
        SDL_UpdateGamepads();
        int count = 0;
        SDL_free(SDL_GetGamepads(&count));
        uint64_t t = now_ms();
        if (count != last) {
            last = count;
            since = t;
        }
        bool stable = t - since >= 100;
        // A pad seen at once ends the wait after about 100 ms. A count that keeps changing is cut
        // off at 400 ms.
        if ((stable && count > 0) || t - begin >= 400)
            return;
        // The wait comes first in the test, so a stable count of none gets one more 25 ms before
        // giving up.
        if (host_os_waiter_for(waiter, 25) || stable)
            return;
    }
}

// The pads there at start, in SDL's order, at most eight; the number opened.
int open_start_pads(bool no_pads) {
    int found = 0;
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    // The limit is on the ids looked at, so skipped pads use up places among the eight too.
    for (int i = 0; ids && i < count && i < k_devices; ++i) {
        SDL_JoystickID id = ids[i];
        if (no_pads && !is_virtual_id(id))
            continue;
        if (steam_duplicate(id)) {
            const char *name = SDL_GetGamepadNameForID(id);
            app::log_line("INPUT", "%s ignored: Steam's virtual gamepad stands for it", name ? name : "pad");
            continue;
        }
        SDL_Gamepad *pad = SDL_OpenGamepad(id);
        if (!pad)
            continue;
        // Recorded but not yet given a slot: the keyboard's place depends on how many pads are
        // found, so the reader plans the slots first.
        if (record_pad(pad, id) >= 0)
            ++found;
    }
    SDL_free(ids);
    return found;
}

// ---- hot-plug -------------------------------------------------------------------------------------------------------

void steam_reconcile(bool no_pads) {
    {
        // First step: drop physical pads that a virtual one now stands for. The lock ends with
        // this block because open_arrival takes it itself.
        std::lock_guard<std::mutex> hold(g_host.lock);
        for (int d = 0; d < k_devices; ++d) {
            Device &dev = g_host.devices[d];
            if (dev.used && dev.backend == BACKEND_SDL && !dev.is_virtual && steam_duplicate(dev.id)) {
                app::log_line("INPUT", "%s ignored: Steam's virtual gamepad stands for it", dev.name);
                free_device(d);
            }
        }
    }
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    for (int i = 0; ids && i < count; ++i)
        if (!no_pads || is_virtual_id(ids[i]))
            open_arrival(ids[i]);
    SDL_free(ids);

    // Third step: move pads of this vendor down to the lowest free slot. If the physical pad was
    // player 1 and its virtual pad arrived as player 2, the first step emptied slot 0 and the
    // virtual pad now takes it, so the player keeps the number.
    std::lock_guard<std::mutex> hold(g_host.lock);
    Host &h = g_host;
    for (int d = 0; d < k_devices; ++d) {
        Device &dev = h.devices[d];
        if (!dev.used || dev.backend != BACKEND_SDL || dev.slot < 0 || SDL_GetGamepadVendor(dev.pad) != k_valve)
            continue;
        for (int s = 0; s < dev.slot; ++s) {
            if (s == h.keyboard_slot || h.slots[s].device >= 0)
                continue;
            // Both directions of the link change together, and the old slot's motor state is
            // cleared with it.
            h.slots[dev.slot].device = -1;
            clear_slot_motors(&h.slots[dev.slot]);
            h.slots[s].device = d;
            dev.slot = s;
            app::log_line("INPUT", "%s is player %d", dev.name, s + 1);
            break;
        }
    }
}

void hotplug_sdl(bool no_pads) {
    SDL_UpdateGamepads();
    SDL_Event events[16];
    // Empties the queue of joystick and gamepad events, which would otherwise fill up. The watch
    // has already noted the arrivals and departures among them.
    while (SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_EVENT_JOYSTICK_AXIS_MOTION,
                          SDL_EVENT_GAMEPAD_STEAM_HANDLE_UPDATED) > 0) {
    }
    // Copied out so that the spin lock is free again before pads are opened. Opening calls SDL,
    // which can call the watch, and the watch needs that lock.
    WatchEntry taken[k_watch_room];
    SDL_LockSpinlock(&g_watch_lock);
    int n = g_watch_count;
    std::memcpy(taken, g_watch, sizeof(WatchEntry) * static_cast<size_t>(n));
    g_watch_count = 0;
    SDL_UnlockSpinlock(&g_watch_lock);
    for (int i = 0; i < n; ++i) {
        if (taken[i].added) {
            if (!no_pads || is_virtual_id(taken[i].id))
                open_arrival(taken[i].id);
        } else {
            // A fresh lock for each removal, because open_arrival in the other branch must run
            // without it.
            std::lock_guard<std::mutex> hold(g_host.lock);
            for (int d = 0; d < k_devices; ++d)
                if (g_host.devices[d].used && g_host.devices[d].backend == BACKEND_SDL &&
                    g_host.devices[d].id == taken[i].id)
                    free_device(d);
        }
    }
    // The Steam check lists every pad, so it runs only in passes where something came or went.
    if (n > 0)
        steam_reconcile(no_pads);
}

int xinput_device(int user) {
    for (int d = 0; d < k_devices; ++d)
        if (g_host.devices[d].used && g_host.devices[d].backend == BACKEND_XINPUT &&
            g_host.devices[d].xinput_user == user)
            return d;
    return -1;
}

// A record for XInput user `user`; -1 when all records are taken.
int record_xinput(int user) {
    // The caller holds the host lock.
    int d = free_record();
    if (d < 0)
        return -1;
    Device &dev = g_host.devices[d];
    // Clearing leaves `pad` null, which keeps free_device from closing an SDL pad for this record.
    std::memset(&dev, 0, sizeof dev);
    dev.used = true;
    dev.backend = BACKEND_XINPUT;
    dev.slot = -1;
    std::snprintf(dev.name, sizeof dev.name, "XInput pad %d", user + 1);
    dev.xinput_user = user;
    return d;
}

void hotplug_xinput(uint64_t *last_scan) {
    uint64_t t = now_ms();
    // Zero means no scan yet, so the first pass scans at once. After that, probing the four users
    // is limited to once a second instead of every pass.
    if (*last_scan && t - *last_scan < k_xinput_rescan_ms)
        return;
    *last_scan = t;
    for (int user = 0; user < 4; ++user) {
        InputRaw raw;
        // Read before taking the lock, so the accessors don't wait for the driver.
        bool reads = host_os_xinput_read(user, &raw);
        std::lock_guard<std::mutex> hold(g_host.lock);
        int d = xinput_device(user);
        // A user that reads and has no record is new; one with a record that no longer reads has
        // left. The other two cases need no change.
        if (reads && d < 0) {
            d = record_xinput(user);
            if (d >= 0)
                assign_device(d, false);
        } else if (!reads && d >= 0) {
            free_device(d);
        }
    }
}

// ---- rumble ---------------------------------------------------------------------------------------------------------

// One slot's motors, every pass. `stopping`: the host is shutting down and every motor stops now.
void apply_rumble(int slot, bool focused, bool stopping) {
    Host &h = g_host;
    uint16_t low = 0, high = 0;
    SDL_Gamepad *pad = nullptr;
    int backend = BACKEND_NONE, user = 0, min_ms = 0;
    char name[64];
    {
        // The decision is made under the lock and the send after it. The copied pad stays valid
        // meanwhile, because only this thread closes pads.
        std::lock_guard<std::mutex> hold(h.lock);
        Slot &s = h.slots[slot];
        if (s.device < 0)
            return;
        const Device &dev = h.devices[s.device];
        uint64_t now = now_ms();
        int percent = h.cfg.rumble_percent;
        min_ms = h.cfg.rumble_min_ms < 0 ? 0 : h.cfg.rumble_min_ms;
        // Must come before the hold test below, or a pulse still inside its minimum length would
        // survive the shutdown.
        if (stopping)
            s.hold_until = 0;
        if (focused && percent > 0) {
            if (percent > 100)
                percent = 100;
            if (now < s.buzz_until) {
                // At 50 percent the buzz is 32767 on the low motor and 24576 on the high one.
                low = static_cast<uint16_t>(65535u * static_cast<unsigned>(percent) / 100u);
                high = static_cast<uint16_t>(49152u * static_cast<unsigned>(percent) / 100u);
            } else {
                low = static_cast<uint16_t>(s.want_low * static_cast<unsigned>(percent) / 100u);
                high = static_cast<uint16_t>(s.want_high * static_cast<unsigned>(percent) / 100u);
            }
        }
        bool was_on = s.told_low || s.told_high;
        // With a minimum of 200 ms, a pulse begun at 1000 and wanted off at 1050 keeps its
        // strengths until 1200. This applies after focus is lost too.
        if (!low && !high && was_on && now < s.hold_until) {
            low = s.told_low; // a pulse runs its minimum length
            high = s.told_high;
        }
        bool same = low == s.told_low && high == s.told_high;
        // Silence is sent once. An unchanged strength is sent again after k_resend_ms, because
        // each SDL rumble runs out by itself.
        if (same && ((!low && !high) || now - s.told_ms < k_resend_ms))
            return;
        // Only a new strength starts the minimum length; repeats don't extend it.
        if ((low || high) && !same)
            s.hold_until = now + static_cast<uint64_t>(min_ms);
        s.told_low = low;
        s.told_high = high;
        s.told_ms = now;
        pad = dev.pad;
        backend = dev.backend;
        user = dev.xinput_user;
        std::memcpy(name, dev.name, sizeof name);
    }
    if (backend == BACKEND_SDL) {
        // The run outlasts the minimum length by 100 ms and is at least 300 ms: a minimum of 200
        // gives 300, one of 400 gives 500. If the reader stalls, the motors still stop by
        // themselves.
        Uint32 run = (low || high) ? static_cast<Uint32>(min_ms + 100 > k_min_run_ms ? min_ms + 100 : k_min_run_ms) : 0;
        bool sent = SDL_RumbleGamepad(pad, low, high, run);
        if ((low || high) && g_rumble_logged.fetch_add(1) < 12)
            app::log_line("INPUT", "rumble %u %u on player %d (%s): %s%s", static_cast<unsigned>(low),
                          static_cast<unsigned>(high), slot + 1, name, sent ? "sent" : "FAILED ",
                          sent ? "" : SDL_GetError());
    } else if (backend == BACKEND_XINPUT) {
        host_os_xinput_rumble(user, low, high);
    }
}

// ---- reader ---------------------------------------------------------------------------------------------------------

void signal_flag(bool *flag) {
    // The flag changes under the lock that the waiting side holds while testing it, so the wake-up
    // can't fall between that test and the wait.
    std::lock_guard<std::mutex> hold(g_signal_lock);
    *flag = true;
    g_signal.notify_all();
}

void virtual_hooks(const InputHostConfig &cfg, uint64_t t, bool *late_done) {
    // `t` counts from the start of the poll loop. The flag makes this happen once, whether or not
    // attaching works.
    if (cfg.virtual_late_ms > 0 && !*late_done && t >= static_cast<uint64_t>(cfg.virtual_late_ms)) {
        *late_done = true;
        if (attach_virtual_pads(g_virtual_count + 1) > 0)
            app::log_line("INPUT", "a virtual pad was plugged in");
    }
    if (cfg.virtual_chord_ms > 0 && g_virtual_count > 0 && g_virtual_joysticks[0]) {
        uint64_t c = static_cast<uint64_t>(cfg.virtual_chord_ms);
        // For a value of 5000, both stick clicks are held from 5000 to 6800 ms and east from 8500
        // to 8800 ms.
        bool clicks = t >= c && t < c + 1800;
        bool east = t >= c + 3500 && t < c + 3800;
        SDL_SetJoystickVirtualButton(g_virtual_joysticks[0], SDL_GAMEPAD_BUTTON_LEFT_STICK, clicks);
        SDL_SetJoystickVirtualButton(g_virtual_joysticks[0], SDL_GAMEPAD_BUTTON_RIGHT_STICK, clicks);
        SDL_SetJoystickVirtualButton(g_virtual_joysticks[0], SDL_GAMEPAD_BUTTON_EAST, east);
    }
}

void poll_pass() {
    Host &h = g_host;
    bool focused = h.focused.load() != 0;
    struct Read {
        int backend;
        SDL_Gamepad *pad;
        int user;
    } reads[k_slots];
    bool live;
    {
        // Only the handles are copied under the lock. The pads are then read without it, so an
        // accessor doesn't wait for a slow device.
        std::lock_guard<std::mutex> hold(h.lock);
        live = focused || h.cfg.ignore_focus;
        for (int s = 0; s < k_slots; ++s) {
            int d = h.slots[s].device;
            reads[s] = d < 0 ? Read{BACKEND_NONE, nullptr, 0}
                             : Read{h.devices[d].backend, h.devices[d].pad, h.devices[d].xinput_user};
        }
    }
    InputRaw snapshots[k_slots];
    for (int s = 0; s < k_slots; ++s) {
        bool ok = false;
        if (reads[s].backend == BACKEND_SDL)
            ok = read_sdl_pad(reads[s].pad, &snapshots[s]);
        else if (reads[s].backend == BACKEND_XINPUT && host_os_xinput_read(reads[s].user, &snapshots[s])) {
            derive_directions(&snapshots[s]);
            ok = true;
        }
        // Also clears the snapshot of an empty slot, which would otherwise be uninitialised.
        // Without focus everything reads as released, so no button stays held.
        if (!ok || !live)
            std::memset(&snapshots[s], 0, sizeof snapshots[s]);
    }
    {
        std::lock_guard<std::mutex> hold(h.lock);
        // The four snapshots are replaced together, so an accessor doesn't see half a pass.
        std::memcpy(h.raw, snapshots, sizeof snapshots);
    }
    for (int s = 0; s < k_slots; ++s)
        apply_rumble(s, live, false);
}

void reader(HostOsWaiter *waiter) {
    Host &h = g_host;
    host_os_timer_resolution(true);
    InputHostConfig cfg;
    {
        std::lock_guard<std::mutex> hold(h.lock);
        // The reader works from its own copy, so later passes can use these values without the
        // lock.
        cfg = h.cfg;
    }
    bool sdl = false;
    // With real pads off, SDL is started only when virtual ones are asked for.
    if (cfg.use_sdl && (!cfg.no_pads || cfg.virtual_pads)) {
        // Set before SDL starts its gamepads. SDL then reports pads without window focus too, and
        // poll_pass decides what counts.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
            sdl = true;
            // Added before the virtual pads are attached, so their arrivals are noted as well.
            SDL_AddEventWatch(arrival_watch, nullptr);
            attach_virtual_pads(cfg.virtual_pads);
        } else {
            app::log_line("INPUT", "SDL gamepads unavailable (%s); using XInput", SDL_GetError());
        }
    }
    int found = 0;
    if (sdl) {
        settle_pads(waiter);
        // If SDL could not start, the branch below looks for XInput pads instead.
        found = open_start_pads(cfg.no_pads != 0);
    } else if (!cfg.no_pads) {
        for (int user = 0; user < 4; ++user) {
            InputRaw raw;
            if (!host_os_xinput_read(user, &raw))
                continue;
            std::lock_guard<std::mutex> hold(h.lock);
            if (record_xinput(user) >= 0)
                ++found;
        }
    }
    int keyboard_slot;
    {
        std::lock_guard<std::mutex> hold(h.lock);
        h.sdl = sdl;
        h.pads_found = found;
        // Up to eight pads can be found, but no more than four can play. Assigning follows the
        // plan because it has to skip the keyboard's slot.
        plan_slots(found < k_slots ? found : k_slots);
        for (int d = 0; d < k_devices; ++d)
            if (h.devices[d].used)
                assign_device(d, true);
        keyboard_slot = h.keyboard_slot;
        app::log_line("INPUT", "%d pad(s) found (%s); keyboard %s; %d player(s)", found, sdl ? "SDL" : "XInput",
                      keyboard_slot >= 0 ? "its own player" : (h.keyboard_merged ? "merged into player 1" : "off"),
                      h.players);
    }
    app::log_line("INPUT", "poll deadline %d ms; guest-consumed edges %s", g_poll_ms, "off");
    if (keyboard_slot >= 0)
        app::log_line("INPUT", "keyboard and mouse are player %d", keyboard_slot + 1);
    // Sent after pads_found and the slots are set, so a start that was waiting returns the
    // finished count.
    signal_flag(&g_ready);

    // Deadlines, not sleeps, so a pass's own time is not added to the period; missed deadlines are skipped.
    uint64_t start = now_ms();
    uint64_t period = static_cast<uint64_t>(g_poll_ms) * 1000000ull;
    uint64_t deadline = host_os_now_ns() + period;
    bool late_done = false;
    uint64_t last_scan = 0;
    for (;;) {
        // A true result ends the loop; the shutdown below then runs on this same thread.
        if (host_os_waiter_until(waiter, deadline))
            break;
        if (sdl) {
            virtual_hooks(cfg, now_ms() - start, &late_done);
            hotplug_sdl(cfg.no_pads != 0);
        } else if (!cfg.no_pads) {
            hotplug_xinput(&last_scan);
        }
        poll_pass();
        deadline += period;
        uint64_t now = host_os_now_ns();
        // If a pass takes 5 ms of a 2 ms period, the next one is due 2 ms from now. Without this,
        // several passes would follow at once to catch up.
        if (deadline <= now)
            deadline = now + period;
    }

    {
        std::lock_guard<std::mutex> hold(h.lock);
        for (Slot &s : h.slots)
            s.want_low = s.want_high = 0;
    }
    // The motors are stopped while the pads are still open; free_device below closes them.
    for (int s = 0; s < k_slots; ++s)
        apply_rumble(s, false, true);
    {
        std::lock_guard<std::mutex> hold(h.lock);
        for (int d = 0; d < k_devices; ++d)
            if (h.devices[d].used)
                free_device(d);
    }
    if (sdl) {
        // The watch goes first, so detaching the virtual pads adds no entries. Emptying the list
        // keeps old ids out of the next run.
        SDL_RemoveEventWatch(arrival_watch, nullptr);
        detach_virtual_pads();
        SDL_LockSpinlock(&g_watch_lock);
        g_watch_count = 0;
        SDL_UnlockSpinlock(&g_watch_lock);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }
    host_os_timer_resolution(false);
    // Not a thread SDL made, so SDL does not free what it kept for it (its error text).
    SDL_CleanupTLS();
    // Comes last, because the stopping thread may join and destroy the waiter once it sees this
    // flag.
    signal_flag(&g_done);
}

} // namespace

// ---- accessors ------------------------------------------------------------------------------------------------------

extern "C" {

int xbox_HostInputStart(const InputHostConfig *cfg) {
    Host &h = g_host;
    // A second start changes nothing and ignores the new configuration. The running flag is tested
    // here and set further down, so start and stop calls must not overlap.
    if (h.running.load()) {
        std::lock_guard<std::mutex> hold(h.lock);
        return h.pads_found;
    }
    if (!cfg)
        return 0;
    const char *poll = std::getenv("OLVANE_INPUT_POLL_MS");
    // Only the exact text "1" gives 1 ms; everything else gives 2 ms. It is set before the thread
    // exists, so the reader can use it without a lock.
    g_poll_ms = poll && std::strcmp(poll, "1") == 0 ? 1 : 2;
    {
        std::lock_guard<std::mutex> hold(h.lock);
        // Zero would name slot 0 and device 0, so both links are set to -1 after clearing.
        for (Device &dev : h.devices) {
            std::memset(&dev, 0, sizeof dev);
            dev.slot = -1;
        }
        for (Slot &s : h.slots) {
            std::memset(&s, 0, sizeof s);
            s.device = -1;
        }
        std::memset(h.raw, 0, sizeof h.raw);
        for (auto &k : h.keys)
            k.store(0);
        h.pads_found = 0;
        h.sdl = false;
        h.keyboard_slot = -1;
        h.keyboard_merged = false;
        h.players = 1;
        h.cfg = *cfg;
    }
    h.focused.store(1);
    {
        std::lock_guard<std::mutex> hold(g_signal_lock);
        // Reset before the thread is created, or a flag left from an earlier run would end the
        // wait at once.
        g_ready = false;
        g_done = false;
    }
    HostOsWaiter *waiter = host_os_waiter_create();
    if (!waiter)
        return 0;
    try {
        h.thread = std::thread(reader, waiter);
    } catch (const std::system_error &) {
        // No thread took the waiter over, so it is released here. The result 0 looks the same as a
        // start that found no pads.
        host_os_waiter_destroy(waiter);
        return 0;
    }
    h.waiter = waiter;
    h.running.store(true);
    {
        std::unique_lock<std::mutex> hold(g_signal_lock);
        // The flag is tested before waiting, so a reader that was ready early isn't missed. After
        // ten seconds the call returns with the count so far, and the reader goes on.
        g_signal.wait_for(hold, std::chrono::milliseconds(10000), [] { return g_ready; });
    }
    std::lock_guard<std::mutex> hold(h.lock);
    return h.pads_found;
}

void xbox_HostInputStop(void) {
    Host &h = g_host;
    if (!h.running.load())
        return;
    // Wakes the reader from its wait. It can still be inside a device call, which is why the wait
    // below has a limit.
    host_os_waiter_stop(h.waiter);
    bool ended;
    {
        std::unique_lock<std::mutex> hold(g_signal_lock);
        ended = g_signal.wait_for(hold, std::chrono::milliseconds(5000), [] { return g_done; });
    }
    if (ended) {
        // The waiter may be destroyed only after the join, since the reader uses it until its loop
        // ends.
        h.thread.join();
        host_os_waiter_destroy(h.waiter);
    } else {
        // A reader stuck in a driver: let it go. Its stop event stays, since it may still wait on it.
        h.thread.detach();
    }
    h.waiter = nullptr;
    h.running.store(false);
}

// The callback gets the player number, 1 to 4, of each pad as it is assigned. Pads assigned
// earlier are not reported again, so it should be set before the start; null turns it off.
void xbox_HostInputOnPadSlot(void (*need_players)(int count)) { g_pad_slot.store(need_players); }

int xbox_HostInputPlayerCount(void) {
    std::lock_guard<std::mutex> hold(g_host.lock);
    return g_host.players < 1 ? 1 : g_host.players;
}

int xbox_HostInputRawPad(int slot, InputRaw *raw) {
    // Cleared before the checks, so a failed call leaves a snapshot with nothing pressed.
    if (raw)
        std::memset(raw, 0, sizeof *raw);
    if (!g_host.running.load() || slot < 0 || slot >= k_slots || !raw)
        return 0;
    std::lock_guard<std::mutex> hold(g_host.lock);
    // The keyboard's own slot has no device and gives 0 here. A pad without focus gives 1 with
    // everything released.
    if (g_host.slots[slot].device < 0)
        return 0;
    *raw = g_host.raw[slot];
    return 1;
}

int xbox_HostInputSlotInfo(int slot, char *name, int size) {
    // On this early return `name` is left as it was; later paths write at least an empty string
    // when there is room.
    if (!g_host.running.load() || slot < 0 || slot >= k_slots)
        return INPUT_HOST_SLOT_EMPTY;
    std::lock_guard<std::mutex> hold(g_host.lock);
    const Host &h = g_host;
    int d = h.slots[slot].device;
    const char *pad = d >= 0 ? h.devices[d].name : nullptr;
    int kind;
    // Room for the longest case: 63 characters of pad name and the 11 of " + keyboard".
    char text[96];
    if (slot == h.keyboard_slot) {
        kind = INPUT_HOST_SLOT_KEYBOARD;
        std::snprintf(text, sizeof text, "Keyboard and mouse");
    } else if (slot == 0 && h.keyboard_merged) {
        kind = pad ? INPUT_HOST_SLOT_PAD_AND_KEYBOARD : INPUT_HOST_SLOT_KEYBOARD;
        if (pad)
            std::snprintf(text, sizeof text, "%s + keyboard", pad);
        else
            std::snprintf(text, sizeof text, "Keyboard and mouse");
    } else if (pad) {
        kind = INPUT_HOST_SLOT_PAD;
        std::snprintf(text, sizeof text, "%s", pad);
    } else {
        kind = INPUT_HOST_SLOT_EMPTY;
        text[0] = 0;
    }
    // The kind is returned without a buffer too. A short buffer gets a cut but terminated name.
    if (name && size > 0)
        std::snprintf(name, static_cast<size_t>(size), "%s", text);
    return kind;
}

void xbox_HostInputRumbleTest(int slot) {
    if (!g_host.running.load() || slot < 0 || slot >= k_slots)
        return;
    std::lock_guard<std::mutex> hold(g_host.lock);
    // Only sets the time; the reader sends the buzz in its next pass. It needs focus and a rumble
    // percentage above 0 to be felt.
    g_host.slots[slot].buzz_until = now_ms() + k_test_buzz_ms;
}

void xbox_HostInputFocus(int focused) {
    g_host.focused.store(focused ? 1 : 0);
    // A key released while another window has focus may not be reported here, so held keys are
    // dropped now.
    if (!focused)
        for (auto &k : g_host.keys)
            k.store(0);
}

void xbox_HostInputKey(int code, int down) {
    if (code < 0 || code >= INPUT_KEY_COUNT)
        return;
    // Each key is its own atomic, so the window's thread can store it without waiting for the
    // reader.
    g_host.keys[code].store(down ? 1 : 0);
}

int xbox_HostInputKeyDown(int code) {
    if (code < 0 || code >= INPUT_KEY_COUNT)
        return 0;
    return g_host.keys[code].load() ? 1 : 0;
}

// The clock behind the poll deadlines and rumble times, so times taken here can be compared with
// them.
uint64_t xbox_HostNowNs(void) { return host_os_now_ns(); }

} // extern "C"
