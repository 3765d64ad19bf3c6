// The labels the player sees for settings, and the other texts of the setting widgets. No ImGui here, so the
// words can be checked without a window.
#include <cstdio>
#include <cstring>

#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"

namespace {

// Turns settings and their values into the words shown to the player. friendly searches g_labels
// by section and key, and restart tracking uses it for its list of names. setting_locked and
// lock_line both ask pack_override, so a control that is locked through the pack list also names
// the variable behind it. The remaining functions map a plain number to a text and keep no state.
struct Label {
    const char *section;
    const char *key;
    const char *label;
};

// The search takes the first row where both section and key match, so a second row for the same
// pair would never be shown. A setting without a row appears under its raw key. The restored
// song's label is joined at compile time, which requires both of its macros to be string literals.
const Label g_labels[] = {
    {"language", "pack", "Language mod"},
    {"language", "story_subtitles", "Story cutscene subtitles"},
    {"language", "voice_subtitles", "Voice subtitles (intros, fights, shops)"},
    {"language", "subtitle_size", "Subtitle size"},
    {"language", "game", "Game language"},

    {"display", "fullscreen", "Full screen"},
    {"display", "window_width", "Window width"},
    {"display", "window_height", "Window height"},
    {"display", "aspect", "Aspect ratio"},
    {"display", "render_scale", "Render resolution"},
    {"display", "filter", "Image scaling"},
    {"display", "vsync", "Vsync"},
    {"display", "gamma", "Original brightness curve"},
    {"display", "brightness", "Brightness"},
    {"display", "vignette", "Vignette"},
    {"display", "vignette_strength", "Vignette strength (%)"},
    {"display", "color_tint", "Colour tint (%)"},
    {"display", "scratches", "Film scratches"},
    {"display", "texture_mips", "Reduce texture shimmer (mipmaps)"},
    {"display", "anisotropy", "Anisotropic filtering"},
    {"display", "msaa", "Anti-aliasing (MSAA)"},
    {"display", "widescreen_hud", "Fight HUD position"},
    {"display", "widescreen_cutscenes", "Story cutscenes"},
    {"display", "widescreen_side_fill", "Side bars"},
    {"display", "widescreen_fov_cap", "Widest field of view (degrees)"},

    {"textures", "enabled", "Enable texture mods"},
    {"textures", "packs", "Pack folders"},
    {"textures", "cache_mb", "Texture memory budget (MiB)"},
    {"textures", "dump", "Capture source textures"},
    {"textures", "dump_limit", "Maximum new captures"},

    {"input", "keyboard_player", "Keyboard and mouse play as"},
    {"input", "players", "Reserved player slots"},
    {"input", "backend", "Controller compatibility mode"},
    {"input", "rumble", "Vibration strength"},
    {"input", "rumble_floor", "Minimum vibration strength"},
    {"input", "rumble_min_ms", "Minimum vibration duration (ms)"},
    {"input", "rumble_on_connect", "Buzz a pad when it connects"},
    {"input", "hide_cursor", "Hide the pointer when idle"},
    {"input", "confine_cursor", "Keep the pointer in the window (full screen)"},

    {"gamepad", "left_deadzone", "Left stick dead zone"},
    {"gamepad", "right_deadzone", "Right stick dead zone"},
    {"gamepad", "trigger_threshold", "Trigger threshold"},
    {"gamepad", "button_threshold", "Button threshold"},
    {"gamepad", "left_stick", "Left stick comes from"},
    {"gamepad", "right_stick", "Right stick comes from"},

    {"launcher", "skip", "Skip the launcher at start"},
    {"launcher", "check_updates", "Check for updates when the app starts"},

    {"ui", "scale", "Text and control size"},
    {"ui", "overlay_pad", "Open PC settings (controller shortcut)"},
    {"ui", "overlay_key", "Open PC settings (keyboard shortcut)"},

    {"debug", "unlock_all", "Unlock all fighters and venues"},
    {"debug", "skip_intro", "Skip startup movies and legal screen"},
    {"debug", "record", "Record a diagnostic session"},
    {"debug", "mark_key", "Mark key"},
    {"debug", "mark_pad", "Mark pad buttons"},
    {"debug", "record_fps", "Pictures kept a second"},
    {"debug", "record_seconds", "Seconds kept before a mark"},
    {"debug", "record_audio", "Keep the sound"},
    {"debug", "record_game_state", "Log fighters and match events"},
    {"debug", "auto_bundle_hitch_ms", "Bundle a hitch longer than (ms)"},
    {"debug", "hang_seconds", "Bundle a hang after (s)"},
    {"debug", "keep_sessions", "Sessions kept whole"},
    {"debug", "record_guest_ram", "Crash bundles hold game memory"},

    {"songs", "restored", "Restored song: " PC_RESTORED_SONG_TITLE " - " PC_RESTORED_SONG_PERFORMER},
    {"songs", "custom", "Your own songs"},
    {"songs", "folders", "More song folders"},
    {"songs", "skip_pad", "Next song (pad)"},
    {"songs", "restart_pad", "Song from the start (pad)"},
    {"songs", "skip_key", "Next song (key)"},
    {"songs", "restart_key", "Song from the start (key)"},

    {"cheats", "infinite_health", "Infinite health"},
    {"cheats", "max_rampage", "Max Rampage"},
    {"cheats", "no_regen", "No health regeneration"},
    {"cheats", "fighter_size", "Fighter size"},
    {"cheats", "story_hero", "Play Story fights as"},
};

// A null on either side is no match, even when both are null, so callers can pass optional names
// without checking them first.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// [textures] enabled follows the pack list while that list is set from the environment.
bool pack_override(const OlvaneSetting *setting) {
    if (!setting || !same(setting->section, "textures") || !same(setting->key, "enabled"))
        return false;
    // Asks about `packs`, not about the setting passed in: `enabled` counts as held although its
    // own source may be something other than the environment.
    return olvane_settings_from_env("textures", "packs");
}

} // namespace

namespace pcui {

// The result is either a literal from the table or the caller's own `key` pointer, so in the
// second case it lives only as long as that key does. A null key without a match gives "".
const char *friendly(const char *section, const char *key) {
    for (const Label &row : g_labels)
        if (same(row.section, section) && same(row.key, key))
            return row.label;
    return key ? key : "";
}

std::string get_text(const char *section, const char *key) {
    char buf[OLVANE_SETTING_TEXT_MAX];
    // The text is copied into the returned std::string before the local buffer goes out of scope;
    // the last argument is the fallback.
    return olvane_settings_get_text(section, key, buf, sizeof buf, "");
}

std::string render_scale_label(int value) {
    // Only 2 and 3 carry a remark; any other value gets just the numbers, so 5 gives "5x (2400p)".
    const char *tail = value == 2 ? " - Balanced" : value == 3 ? " - Sharper" : "";
    char text[64];
    std::snprintf(text, sizeof text, "%dx (%dp)%s", value, value * 480, tail);
    return text;
}

const char *bool_choice_label(const char *key, int value) {
    // Any value other than 0 counts as on, and a null key falls through to the plain "On" and
    // "Off".
    if (same(key, "fullscreen"))
        return value ? "Borderless fullscreen" : "Windowed";
    return value ? "On" : "Off";
}

bool setting_locked(const OlvaneSetting *setting) {
    if (!setting)
        return false;
    // Two ways to be held: the setting's own value came from the environment, or it is [textures]
    // enabled and the pack list did. A null setting is never locked.
    return setting->source == OLVANE_SETTING_FROM_ENV || pack_override(setting);
}

std::string lock_line(const OlvaneSetting *setting) {
    const char *who = "the environment";
    // Tested before the setting's own variable, because for [textures] enabled it is the pack
    // list's variable that holds the value, and naming `env` would point the player to the wrong
    // one. pack_override accepts null, so a null setting reaches the general wording, as does one
    // with an empty `env`.
    if (pack_override(setting))
        who = "OLVANE_TEXTURE_PACKS";
    else if (setting && setting->env && setting->env[0])
        who = setting->env;
    return std::string("Set for this run by ") + who;
}

const char *experience_name(int current) {
    if (current == 0)
        return "Original";
    if (current == 1)
        return "Modern";
    // Everything except 0 and 1 ends here, negative numbers included.
    return "Custom";
}

} // namespace pcui
