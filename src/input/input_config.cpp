// The input host's configuration from the settings and the environment.
//
//   environment - the "on" rule and the test switches
//   reports     - each bad [gamepad] or [keyboard] value logged once
//   config      - pc_input_build_config, pc_input_current_padmap, pc_input_prepare_start
#include "pc_input.h"
#include "log_line.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "ascii_case.h"
#include "olvane_settings.h"

namespace {

// ---- environment ----------------------------------------------------------------------------------------------------

const char *env(const char *name) { return std::getenv(name); }

// Unlike env_on, a value of "0" counts here: OLVANE_PAD_SCRIPT=0 is set, but would not be on.
bool env_set(const char *name) {
    const char *v = env(name);
    return v && *v;
}

// Set, not empty and not beginning with "0".
bool env_on(const char *name) {
    // Only the first character is looked at, so "0", "00" and "0x1" are off while "1", "no" and
    // "false" are on.
    const char *v = env(name);
    return v && *v && *v != '0';
}

// A plain decimal conversion: leading digits with an optional sign, 0 when there are none, held to the int range.
int env_number(const char *name) {
    // An unset variable has to be caught here, since strtol needs a string. The result 0 is then
    // the same as for "0", so callers that must tell them apart test the variable first.
    const char *v = env(name);
    if (!v)
        return 0;
    // "12ab" gives 12 and "ab" gives 0. A number too long for a long comes back as the nearest
    // limit of long.
    long n = std::strtol(v, nullptr, 10);
    // Needed where long is wider than int: 3000000000 becomes INT_MAX instead of wrapping to a
    // negative number. Where both have 32 bits, strtol has already held it there.
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

// ---- reports --------------------------------------------------------------------------------------------------------

// The Controls page builds the configuration every frame, so a bad value would otherwise fill the log. Each control
// remembers the last value it reported; a new bad value is reported again.
std::mutex g_report_lock;
// Pad and keyboard reports are kept apart because the same control index can have a bad value in
// both sections at once.
std::string g_pad_reported[INPUT_PAD_CONTROL_COUNT];
bool g_pad_has_report[INPUT_PAD_CONTROL_COUNT];
std::string g_keys_reported[INPUT_CONTROL_COUNT];
bool g_keys_has_report[INPUT_CONTROL_COUNT];

// True when the caller should log `text` now. The values "foo", "foo", "bar", "foo" give true,
// false, true, true, since only the last reported value is kept.
bool first_report(std::string *reported, bool *has_report, const char *text) {
    std::lock_guard<std::mutex> hold(g_report_lock);
    // The flag is needed because a fresh string is empty: without it, an empty value would pass
    // for one already reported.
    if (*has_report && *reported == text)
        return false;
    *reported = text;
    *has_report = true;
    return true;
}

// ---- config ---------------------------------------------------------------------------------------------------------

int keyboard_mode(int choice) {
    // Choices 3 to 6 are players 1 to 4, so 5 gives INPUT_HOST_KEYBOARD_SLOT1 + 2. This needs the
    // four slot constants to be consecutive, and plan_slots subtracts the first one again to get
    // the slot index. Choice 0 and unlisted values mean auto.
    switch (choice) {
    case 1: return INPUT_HOST_KEYBOARD_OFF;
    case 2: return INPUT_HOST_KEYBOARD_MERGE;
    case 3:
    case 4:
    case 5:
    case 6: return INPUT_HOST_KEYBOARD_SLOT1 + (choice - 3);
    default: return INPUT_HOST_KEYBOARD_AUTO;
    }
}

// Keeps the low eight bits without limiting, so values must already lie in 0 to 255.
uint8_t byte_of(int v) { return static_cast<uint8_t>(v); }

// Writes over a map that already holds the defaults. The control loop depends on that, because a
// name it can't use leaves the entry alone.
void read_padmap(InputPadMap *map) {
    map->deadzone_left = byte_of(olvane_settings_get("gamepad", "left_deadzone", 15));
    map->deadzone_right = byte_of(olvane_settings_get("gamepad", "right_deadzone", 15));
    map->trigger_threshold = byte_of(olvane_settings_get("gamepad", "trigger_threshold", 5));
    map->button_threshold = byte_of(olvane_settings_get("gamepad", "button_threshold", 50));
    map->left_stick = byte_of(olvane_settings_get("gamepad", "left_stick", 0));
    map->right_stick = byte_of(olvane_settings_get("gamepad", "right_stick", 1));
    for (int c = 0; c < INPUT_PAD_CONTROL_COUNT; ++c) {
        const char *name = xbox_InputMap_ControlName(c);
        char buf[1024];
        const char *text = olvane_settings_get_text("gamepad", name, buf, sizeof buf, "");
        int source = xbox_InputMap_SourceFromName(text);
        // A negative source means the name was not recognised. It must not reach the cast below,
        // which would turn -1 into source 255.
        if (source < 0) {
            if (first_report(&g_pad_reported[c], &g_pad_has_report[c], text))
                app::log_line("INPUT", "[gamepad] %s = %s is not a pad control; the default stays", name, text);
            continue;
        }
        map->source[c] = static_cast<uint8_t>(source);
    }
}

void read_keys(InputBindings *keys) {
    for (int c = 0; c < INPUT_CONTROL_COUNT; ++c) {
        const char *name = xbox_InputMap_ControlName(c);
        char buf[1024];
        const char *text = olvane_settings_get_text("keyboard", name, buf, sizeof buf, "");
        // The result is the number of rejected names. The report compares the whole text, so
        // changing one of several bad names logs the line again.
        int rejected = xbox_InputMap_BindingsParse(keys, c, text);
        if (rejected > 0 && first_report(&g_keys_reported[c], &g_keys_has_report[c], text))
            app::log_line("INPUT", "[keyboard] %s: %d name(s) are not keys and were ignored", name, rejected);
    }
}

} // namespace

extern "C" {

// Three layers in a fixed order: the host's defaults, then the settings, then the test variables.
// The defaults must come first, since the fields not set here and the rejected pad names keep
// them.
void pc_input_build_config(InputHostConfig *cfg) {
    if (!cfg)
        return;
    xbox_HostInputDefaults(cfg);
    cfg->keyboard = keyboard_mode(olvane_settings_get("input", "keyboard_player", 0));
    cfg->players = olvane_settings_get("input", "players", 0);
    // Backend 0 asks for SDL; other values choose XInput.
    cfg->use_sdl = olvane_settings_get("input", "backend", 0) == 0 ? 1 : 0;
    cfg->rumble_percent = olvane_settings_get("input", "rumble", 100);
    cfg->rumble_floor = olvane_settings_get("input", "rumble_floor", 60);
    cfg->rumble_min_ms = olvane_settings_get("input", "rumble_min_ms", 200);
    cfg->rumble_on_connect = olvane_settings_get("input", "rumble_on_connect", 1);
    cfg->no_pads = env_on("OLVANE_INPUT_NO_PADS") ? 1 : 0;
    cfg->ignore_focus = env_on("OLVANE_INPUT_IGNORE_FOCUS") ? 1 : 0;
    // Tested for presence, not for a value: unset keeps the default, while set but empty stores 0.
    if (env("OLVANE_INPUT_VIRTUAL_PADS"))
        cfg->virtual_pads = env_number("OLVANE_INPUT_VIRTUAL_PADS");
    if (env("OLVANE_INPUT_VIRTUAL_LATE_MS"))
        cfg->virtual_late_ms = env_number("OLVANE_INPUT_VIRTUAL_LATE_MS");
    if (env("OLVANE_INPUT_VIRTUAL_CHORD_MS"))
        cfg->virtual_chord_ms = env_number("OLVANE_INPUT_VIRTUAL_CHORD_MS");
    read_padmap(&cfg->padmap);
    read_keys(&cfg->keys);
}

void pc_input_current_padmap(InputPadMap *map) {
    if (!map)
        return;
    InputHostConfig cfg;
    // Builds the whole configuration to get one part of it, so bad [keyboard] values can be
    // reported from here too.
    pc_input_build_config(&cfg);
    *map = cfg.padmap;
}

// Returns 1 when the host should start, with `cfg` filled, and 0 when it should stay off, with
// `cfg` untouched.
int pc_input_prepare_start(InputHostConfig *cfg) {
    const char *settings = env("OLVANE_SETTINGS");
    bool defaults_only = settings && app::same_ignoring_case(settings, "none");
    // OLVANE_PAD_HOST keeps the host available in a scripted run.
    bool scripted = env_set("OLVANE_PAD_SCRIPT") && !env_on("OLVANE_PAD_HOST");
    const char *host = env("OLVANE_INPUT_HOST");
    // An explicit "0" wins over everything else. Unset or empty falls through to the next test,
    // where a value that is on overrides both the defaults-only and the scripted case.
    if (host && host[0] == '0') {
        app::log_line("INPUT", "host input off (OLVANE_INPUT_HOST=0); the toolkit's XInput path answers");
        return 0;
    }
    if ((defaults_only || scripted) && !env_on("OLVANE_INPUT_HOST")) {
        app::log_line("INPUT", "host input off for %s runs", scripted ? "scripted" : "OLVANE_SETTINGS=none");
        return 0;
    }
    InputHostConfig local;
    // With a null `cfg` the configuration is still built, so bad values are logged all the same.
    InputHostConfig *out = cfg ? cfg : &local;
    pc_input_build_config(out);
    if (env_set("OLVANE_USB_PADS")) {
        int pads = env_number("OLVANE_USB_PADS");
        // Only raises the count: with 2 players set, OLVANE_USB_PADS=4 gives 4 and
        // OLVANE_USB_PADS=1 leaves 2.
        if (pads > out->players)
            out->players = pads;
    }
    return 1;
}

} // extern "C"
