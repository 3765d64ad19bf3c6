// [textures] and [display]: the picture settings the Graphics page edits and the presets own.
#include "catalog_rows.h"
#include "pc_settings_catalog.h"

namespace catalog {

namespace {

// The presets in experience.cpp store positions in this list: Original sets 0 ("4:3") and Modern
// sets 2 ("widescreen (auto)"), which is also the catalogue default. A new shape put in before the
// third would shift both the preset and the default, so add at the end, before the nullptr.
const char *const k_aspects[] = {
    "4:3", "stretch", "widescreen (auto)", "16:9", "16:10", "21:9 (experimental)", "32:9 (experimental)", nullptr};
// Position 0 is the default and the value both presets set, so "auto" has to stay first.
const char *const k_hud_places[] = {"auto", "edges", "centered", nullptr};
// Both presets and the default use 0, the game's own framing.
const char *const k_cutscene_framings[] = {"authored", "fill", nullptr};
// Used for pictures that stay 4:3; 0, the blur, is the default and what both presets set.
const char *const k_side_fills[] = {"blur", "black", nullptr};
// The Modern preset stores 2, the high quality entry, while Original and the catalogue default
// store 0. The order is therefore by position and not by quality: "sharp" sits between the two
// smooth filters.
const char *const k_filters[] = {"smooth", "sharp", "smooth (high quality)", nullptr};
// The stored value is the position, not the sample count: 1 means "2x" and 3 means "8x". Both
// presets set 1, although the row's own default is 0, "off".
const char *const k_msaa_levels[] = {"off", "2x", "4x", "8x", nullptr};
// As with the sample levels, the position is stored: 4 stands for "16x", which Modern sets, and 0
// for "off", which Original sets. For positions from 1 up the level is 2 to that power, so 3 gives
// "8x".
const char *const k_anisotropy_levels[] = {"off", "2x", "4x", "8x", "16x", nullptr};

} // namespace

const Row g_display_settings[] = {
    bool_row("textures", "enabled", false, nullptr, R, "Use texture packs from the data folder's mods directory."),
    text_row("textures", "packs", "verilune-hd", "OLVANE_TEXTURE_PACKS", R,
             "Pack folder names separated by semicolons. Later packs take precedence."),
    int_row("textures", "cache_mb", PC_TEXTURE_CACHE_MB, 32, 4096, "OLVANE_TEXTURE_CACHE_MB", R,
            "Limits memory used by Upscaled Original Textures and downloadable texture packs. Try increasing it if "
            "textures pop in, load slowly, or cause repeated stutters: a low budget can force textures to unload and "
            "reload. Higher values use more graphics and system memory, including retained upload data. Leave memory "
            "for the rest of the game and other apps. Restart the game after changing this."),
    bool_row("textures", "dump", false, nullptr, R,
             "Capture source textures for making a pack, in hd-work/runtime under the data folder."),
    int_row("textures", "dump_limit", 2000, 0, 65536, "OLVANE_TEXTURE_DUMP_LIMIT", R,
            "Maximum new source images captured in one run."),

    bool_row("display", "fullscreen", false, nullptr, 0,
             "Borderless full screen. Alt+Enter or F11 switches while playing."),
    int_row("display", "window_width", 1920, 320, 16384, nullptr, 0,
            "Window size when not full screen. Resizing the window updates these."),
    int_row("display", "window_height", 1080, 240, 16384, nullptr, 0, nullptr),
    enum_row("display", "aspect", 2, k_aspects, "OLVANE_ASPECT", 0,
             "4:3 keeps the console's picture shape with black bars; stretch fills the window; the widescreen shapes "
             "(beta) widen the 3D view and keep menus, HUD and movies in shape, and start with the game."),
    enum_row("display", "widescreen_hud", 0, k_hud_places, nullptr, R,
             "Where the fight HUD goes in widescreen: the screen edges, or a centred 16:9 box (auto: edges up to "
             "16:9)."),
    enum_row("display", "widescreen_cutscenes", 0, k_cutscene_framings, nullptr, R,
             "Story cutscenes in widescreen: authored keeps the game's own 16:9 framing, fill always fills the "
             "screen."),
    enum_row("display", "widescreen_side_fill", 0, k_side_fills, nullptr, R,
             "Beside 4:3 pictures (movies, menu backgrounds) in widescreen: a soft blurred extension, or black."),
    int_row("display", "widescreen_fov_cap", 150, 90, 170, nullptr, R,
            "Widest horizontal field of view widescreen may use, in degrees (only very wide screens reach it)."),
    int_row("display", "render_scale", 2, 1, 4, "OLVANE_RENDER_SCALE", R,
            "Internal render height: 1x = 480p, 2x = 960p, 3x = 1440p, 4x = 1920p. 1080p output: 2x balances speed "
            "and clarity; 3x is sharper. 1440p output: 3x. Width follows Picture shape; window size is separate. "
            "Higher scales cost GPU time. Applies on Play/next launch."),
    enum_row("display", "filter", 0, k_filters, "OLVANE_PRESENT_FILTER", 0,
             "How the picture is scaled to the window. smooth (high quality) also averages a picture rendered larger "
             "than the window instead of skipping pixels (render scale above the window's size)."),
    enum_row("display", "msaa", 0, k_msaa_levels, "OLVANE_MSAA", R,
             "Multisample anti-aliasing: smooths the jagged edges of fighters and the arena, as the console's own "
             "anti-aliasing did. Costs GPU time and memory; lowered to what the graphics card supports."),
    bool_row("display", "texture_mips", false, "OLVANE_TEXTURE_MIPS", 0,
             "Use the smaller texture levels the game ships, as the console does, so distant floors and crowds do "
             "not shimmer."),
    enum_row("display", "anisotropy", 0, k_anisotropy_levels, "OLVANE_ANISOTROPY", 0,
             "Anisotropic filtering: keeps floors and walls seen at a low angle sharp. Works best with the game's "
             "texture levels on."),
    bool_row("display", "vsync", true, "OLVANE_PRESENT_VSYNC", 0,
             "Pace frames on the display for even motion. Used when the refresh rate is a multiple of 60 (60, 120, "
             "180, 240 Hz); other displays use the game's own 60 fps timer."),
    bool_row("display", "gamma", true, "OLVANE_GAMMA", R,
             "Apply the game's own brightness curve, as the console does."),
    int_row("display", "brightness", 100, 50, 200, "OLVANE_BRIGHTNESS", 0,
            "Brightness of the picture's mid-tones; black and white stay as they are. 100 is the console's picture, "
            "higher is brighter."),
    bool_row("display", "vignette", true, "OLVANE_VIGNETTE", 0,
             "The darkened screen edges that venues and scenes draw. Off removes them."),
    int_row("display", "vignette_strength", 100, 0, 100, "OLVANE_VIGNETTE_STRENGTH", 0,
            "How dark the vignette is, in percent of the game's own (100)."),
    int_row("display", "color_tint", 100, 0, 100, "OLVANE_COLOR_TINT", 0,
            "Strength of the colour tint venues and scenes put over the picture, in percent of the game's own (100); "
            "0 shows the picture untinted."),
    bool_row("display", "scratches", true, "OLVANE_SCRATCHES", 0,
             "The film scratches some scenes draw over the picture. Off removes them."),
};

// The header declares the table without a size, so files that use it must rely on k_display_rows
// for the length. This stops the build when the two disagree: 5 rows of [textures] and 20 of
// [display] make 25. When adding or removing a row, change the constant in the header and the
// counts in this message together.
static_assert(sizeof g_display_settings / sizeof g_display_settings[0] == k_display_rows, "[textures] 5, [display] 20");

} // namespace catalog
