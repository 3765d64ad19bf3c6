// The Original and Modern presets: applied whole or not at all, saved, and recognised from the
// effective settings.
#include <gtest/gtest.h>

#include <string>

#include "catalog_fixture.h"
#include "env_scope.h"
#include "ini_text.h"

using catalog_test::SettingsFile;
using catalog_test::text_of;
using env_test::ScopedEnv;

namespace {

int display(const char *key) { return olvane_settings_get("display", key, -999); }

// Both presets, key by key: the stored value and the file's text of each, and a value neither preset has.
struct PresetRow {
    const char *key;
    int original, modern;
    const char *original_text, *modern_text;
    const char *neither;
};
const PresetRow k_presets[] = {
    {"aspect", 0, 2, "4:3", "widescreen (auto)", "stretch"},
    {"render_scale", 1, 2, "1", "2", "3"},
    {"filter", 0, 2, "smooth", "smooth (high quality)", "sharp"},
    {"msaa", 1, 1, "2x", "2x", "8x"},
    {"texture_mips", 1, 1, "true", "true", "false"},
    {"anisotropy", 0, 4, "off", "16x", "2x"},
    {"vsync", 1, 1, "true", "true", "false"},
    {"gamma", 1, 1, "true", "true", "false"},
    {"brightness", 100, 100, "100", "100", "150"},
    {"vignette", 1, 1, "true", "true", "false"},
    {"vignette_strength", 100, 100, "100", "100", "50"},
    {"color_tint", 100, 100, "100", "100", "0"},
    {"scratches", 1, 1, "true", "true", "false"},
    {"widescreen_hud", 0, 0, "auto", "auto", "centered"},
    {"widescreen_cutscenes", 0, 0, "authored", "authored", "fill"},
    {"widescreen_side_fill", 0, 0, "blur", "blur", "black"},
    {"widescreen_fov_cap", 150, 150, "150", "150", "90"},
};

// Every preset key at the preset's value, in the store and in the saved file.
void expect_preset(bool modern, const std::string &saved) {
    for (const PresetRow &row : k_presets) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(display(row.key), modern ? row.modern : row.original);
        EXPECT_EQ(ini_test::ini_value(saved, "display", row.key), modern ? row.modern_text : row.original_text);
    }
}

} // namespace

TEST_F(SettingsFile, EveryPresetValueIsAppliedAndEveryOneCounts) {
    std::string neither = "[textures]\nenabled = true\n[display]\n";
    for (const PresetRow &row : k_presets)
        neither += std::string(row.key) + " = " + row.neither + "\n";
    for (int modern = 0; modern <= 1; ++modern) {
        SCOPED_TRACE(modern ? "Modern" : "Original");
        write(neither);
        ASSERT_EQ(open(), 18);
        EXPECT_EQ(pc_experience_current(), -1);
        ASSERT_EQ(pc_experience_apply(modern), 0);
        expect_preset(modern, contents());
        EXPECT_EQ(pc_experience_current(), modern);
        // Any one key away from the preset makes it Custom.
        for (const PresetRow &row : k_presets) {
            SCOPED_TRACE(row.key);
            ASSERT_EQ(olvane_settings_set_text("display", row.key, row.neither), 1);
            EXPECT_EQ(pc_experience_current(), -1);
            ASSERT_EQ(olvane_settings_set("display", row.key, modern ? row.modern : row.original), 1);
            EXPECT_EQ(pc_experience_current(), modern);
        }
    }
}

TEST_F(SettingsFile, DefaultsAreNeitherPreset) {
    ASSERT_EQ(open(), 0);
    // msaa "off" and texture_mips false, while both presets want 2x and mipmaps.
    EXPECT_EQ(pc_experience_current(), -1);
}

TEST_F(SettingsFile, ModernIsAppliedSavedAndRecognised) {
    write("[textures]\nenabled = true\npacks = a;b\n[display]\nbrightness = 180\nwindow_width = 1280\n");
    ASSERT_EQ(open(), 4);
    EXPECT_EQ(pc_experience_apply(1), 0);
    expect_preset(true, contents());
    // Not part of the preset.
    EXPECT_EQ(display("window_width"), 1280);
    EXPECT_EQ(olvane_settings_get("textures", "enabled", -1), 1);
    // Texture mods on does not make it Custom.
    EXPECT_EQ(pc_experience_current(), 1);

    // Saved: the file alone gives Modern again.
    ASSERT_GE(open(), 0);
    EXPECT_EQ(pc_experience_current(), 1);
    const std::string saved = contents();
    EXPECT_NE(saved.find("anisotropy = 16x\r\n"), std::string::npos);
    EXPECT_NE(saved.find("aspect = widescreen (auto)\r\n"), std::string::npos);
}

TEST_F(SettingsFile, OriginalTurnsTextureModsOffAndKeepsThePacks) {
    write("[textures]\nenabled = true\npacks = a;b\n");
    ASSERT_EQ(open(), 2);
    EXPECT_EQ(pc_experience_apply(0), 0);
    EXPECT_EQ(olvane_settings_get("textures", "enabled", -1), 0);
    EXPECT_EQ(text_of("textures", "packs"), "a;b");
    expect_preset(false, contents());
    EXPECT_EQ(pc_experience_current(), 0);

    // Texture mods switched back on: the picture is Original's but the experience is Custom.
    EXPECT_EQ(olvane_settings_set("textures", "enabled", 1), 1);
    EXPECT_EQ(pc_experience_current(), -1);
    // One preset key changed: Custom.
    EXPECT_EQ(olvane_settings_set("textures", "enabled", 0), 1);
    EXPECT_EQ(olvane_settings_set("display", "vignette_strength", 99), 1);
    EXPECT_EQ(pc_experience_current(), -1);
}

TEST_F(SettingsFile, OverridesBlockAPresetWhole) {
    struct Case {
        const char *variable, *value;
        int original, modern; // apply results
    } cases[] = {
        {"OLVANE_ASPECT", "16:9", -1, -1},
        {"OLVANE_BRIGHTNESS", "100", -1, -1}, // even an override equal to the preset's value
        {"OLVANE_TEXTURE_PACKS", "mine", -1, 0},
        {"OLVANE_INPUT_BACKEND", "xinput", 0, 0}, // not a preset setting
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variable);
        ScopedEnv env(c.variable, c.value);
        for (int modern = 0; modern <= 1; ++modern) {
            write("[textures]\nenabled = true\n[display]\nrender_scale = 3\n");
            ASSERT_EQ(open(), 2);
            const std::string before = contents();
            const int expected = modern ? c.modern : c.original;
            EXPECT_EQ(pc_experience_apply(modern), expected) << "modern " << modern;
            if (expected < 0) {
                // Nothing changed, nothing written.
                EXPECT_EQ(olvane_settings_find("display", "render_scale")->stored, 3);
                EXPECT_EQ(olvane_settings_get("textures", "enabled", -1), 1);
                EXPECT_EQ(contents(), before);
            } else {
                EXPECT_EQ(olvane_settings_find("display", "render_scale")->stored, modern ? 2 : 1);
            }
        }
    }
}

TEST_F(SettingsFile, OnlyZeroAndOneArePresets) {
    ASSERT_EQ(open(), 0);
    const std::string before = contents();
    for (int bad : {-1, 2, 100})
        EXPECT_EQ(pc_experience_apply(bad), -1) << bad;
    EXPECT_EQ(display("aspect"), 2);
    EXPECT_EQ(contents(), before);
}

TEST_F(SettingsFile, RecognisingComparesEffectiveValues) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(pc_experience_apply(1), 0);
    {
        // This run's override makes it Custom although the file holds Modern.
        ScopedEnv env("OLVANE_ANISOTROPY", "off");
        ASSERT_EQ(open(), 115);
        EXPECT_EQ(pc_experience_current(), -1);
    }
    {
        // And an override can make the stored Modern look like Original.
        ScopedEnv aspect("OLVANE_ASPECT", "4:3");
        ScopedEnv scale("OLVANE_RENDER_SCALE", "1");
        ScopedEnv filter("OLVANE_PRESENT_FILTER", "smooth");
        ScopedEnv anisotropy("OLVANE_ANISOTROPY", "off");
        ASSERT_EQ(open(), 115);
        EXPECT_EQ(pc_experience_current(), 0);
    }
}
