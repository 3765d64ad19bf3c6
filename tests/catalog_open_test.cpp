// Opening settings.ini over the catalogue: when the file is written back at open, what is never
// written (no path, an unreadable file, environment overrides), and the checked save the pages use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "catalog_fixture.h"
#include "env_scope.h"
#include "text_count.h"

using catalog_test::SettingsFile;
using catalog_test::stderr_of;
using catalog_test::text_of;
using env_test::ScopedEnv;

namespace {

// Every catalogue key once, at a value other than its default where that is easy to see.
std::string every_key_once() {
    pc_settings_open("");
    std::string out;
    const char *section = "";
    for (size_t i = 0; i < olvane_settings_count(); ++i) {
        const OlvaneSetting *s = olvane_settings_at(i);
        if (std::string(section) != s->section) {
            section = s->section;
            out += std::string("[") + section + "]\n";
        }
        char buf[OLVANE_SETTING_TEXT_MAX];
        out += std::string(s->key) + " = " + olvane_settings_format(s, s->def, buf, sizeof buf) + "\n";
    }
    return out;
}

// Lines of the file that set a key (not comments, headers or empty lines).
size_t key_lines(const std::string &text) {
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        if (!line.empty() && line[0] != ';' && line[0] != '[' && line.find(" = ") != std::string::npos)
            ++n;
        at = end + 1;
    }
    return n;
}

} // namespace

TEST_F(SettingsFile, NoPathMeansDefaultsOnlyAndNothingWritten) {
    std::string log = stderr_of([] { EXPECT_EQ(pc_settings_open(""), 0); });
    EXPECT_EQ(log, "[SETTINGS] defaults only (OLVANE_SETTINGS=none)\n");
    EXPECT_STREQ(pc_settings_path(), "");
    EXPECT_EQ(olvane_settings_count(), 115u);
    EXPECT_EQ(pc_settings_open(nullptr), 0);
    EXPECT_STREQ(pc_settings_path(), "");

    // A page change is accepted and "saved" without any file appearing.
    EXPECT_EQ(olvane_settings_set("display", "fullscreen", 1), 1);
    EXPECT_EQ(pc_settings_save_checked(), 0);
    EXPECT_EQ(pc_experience_apply(1), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(SettingsFile, MissingFileIsWrittenCompleteAtOpen) {
    std::string log = stderr_of([&] { EXPECT_EQ(open(), 0); });
    EXPECT_EQ(log, "[SETTINGS] " + path + " (0 value(s) read)\n");
    EXPECT_EQ(pc_settings_path(), path);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(key_lines(contents()), 115u);
    EXPECT_EQ(open(), 115);
}

TEST_F(SettingsFile, MissingFolderIsReportedAndTheAppRunsOnDefaults) {
    path = (dir / "no-such-folder" / "settings.ini").u8string();
    std::string log = stderr_of([&] { EXPECT_EQ(open(), 0); });
    EXPECT_NE(log.find("[SETTINGS] could not write " + path + "\n"), std::string::npos) << log;
    EXPECT_EQ(olvane_settings_get("display", "vsync", -1), 1);
    EXPECT_EQ(pc_settings_save_checked(), 1);
}

TEST_F(SettingsFile, RewriteAtOpenOnlyWhenLinesAreMissing) {
    const std::string complete = every_key_once();

    // Every key once: the player's own layout stays.
    write(complete);
    EXPECT_EQ(open(), 115);
    EXPECT_EQ(contents(), complete);

    // One key missing: written back with it at its default, the others kept.
    std::string lacking = complete;
    const std::string gone = "scratches = true\n";
    lacking.erase(lacking.find(gone), gone.size());
    const std::string fullscreen = "fullscreen = false\n";
    lacking.replace(lacking.find(fullscreen), fullscreen.size(), "fullscreen = true\n");
    write(lacking);
    EXPECT_EQ(open(), 114);
    const std::string rewritten = contents();
    EXPECT_NE(rewritten, lacking);
    EXPECT_NE(rewritten.find("scratches = true\r\n"), std::string::npos);
    EXPECT_NE(rewritten.find("fullscreen = true\r\n"), std::string::npos);
    EXPECT_EQ(open(), 115);

    // The count counts lines: one key 115 times is "complete" and left alone.
    std::string repeated = "[display]\n";
    for (int i = 0; i < 115; ++i)
        repeated += "brightness = " + std::to_string(50 + i) + "\n";
    write(repeated);
    EXPECT_EQ(open(), 115);
    EXPECT_EQ(contents(), repeated);
    EXPECT_EQ(olvane_settings_get("display", "brightness", -1), 164);
}

TEST_F(SettingsFile, OpeningAgainStartsFromDefaultsFileAndEnvironment) {
    write("[display]\nbrightness = 150\n");
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(olvane_settings_set("display", "brightness", 60), 1);
    EXPECT_EQ(olvane_settings_set("display", "fullscreen", 1), 1);
    // Reopened without a save in between: the file's value comes back, the unsaved change is gone.
    write("[display]\nbrightness = 150\n");
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(olvane_settings_get("display", "brightness", -1), 150);
    EXPECT_EQ(olvane_settings_get("display", "fullscreen", -1), 0);
    {
        ScopedEnv env("OLVANE_BRIGHTNESS", "70");
        EXPECT_EQ(open(), 115);
        EXPECT_EQ(olvane_settings_get("display", "brightness", -1), 70);
    }
    EXPECT_EQ(open(), 115);
    EXPECT_EQ(olvane_settings_get("display", "brightness", -1), 150);
}

TEST_F(SettingsFile, EnvironmentOverrideIsShownButNeverSaved) {
    write("[display]\naspect = 16:9\n");
    ScopedEnv env("OLVANE_ASPECT", "4:3");
    EXPECT_EQ(open(), 1);
    const OlvaneSetting *aspect = olvane_settings_find("display", "aspect");
    ASSERT_NE(aspect, nullptr);
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 0);
    EXPECT_EQ(aspect->source, OLVANE_SETTING_FROM_ENV);
    // The rewrite at open keeps the file's own value.
    EXPECT_NE(contents().find("aspect = 16:9\r\n"), std::string::npos);
    EXPECT_EQ(contents().find("aspect = 4:3"), std::string::npos);

    // A page change behind the override is what the file gets; the run still sees the override.
    EXPECT_EQ(olvane_settings_set("display", "aspect", 4), 1);
    EXPECT_EQ(pc_settings_save_checked(), 0);
    EXPECT_NE(contents().find("aspect = 16:10\r\n"), std::string::npos);
    EXPECT_EQ(contents().find("aspect = 4:3"), std::string::npos);
    EXPECT_EQ(olvane_settings_get("display", "aspect", -1), 0);

    // A string override likewise.
    ScopedEnv packs("OLVANE_TEXTURE_PACKS", "mine;yours");
    EXPECT_EQ(open(), 115);
    EXPECT_EQ(text_of("textures", "packs"), "mine;yours");
    EXPECT_EQ(pc_settings_save_checked(), 0);
    EXPECT_NE(contents().find("packs = verilune-hd\r\n"), std::string::npos);
    EXPECT_EQ(contents().find("mine;yours"), std::string::npos);
}

TEST_F(SettingsFile, UnreadableFileIsNeverOverwritten) {
    // Tests run as root: a folder at the file's path is what cannot be read.
    std::filesystem::create_directories(file);
    std::string log = stderr_of([&] { EXPECT_EQ(open(), -1); });
    EXPECT_EQ(log, "[SETTINGS] could not read " + path + "; using defaults\n");
    EXPECT_EQ(pc_settings_path(), path);
    EXPECT_EQ(olvane_settings_get("display", "vsync", -1), 1);

    // The pages' saves fail (the footer offers Retry) and the path is left alone.
    EXPECT_EQ(olvane_settings_set("display", "fullscreen", 1), 1);
    log = stderr_of([] { EXPECT_EQ(pc_settings_save_checked(), 1); });
    EXPECT_NE(log.find("[SETTINGS] could not write " + path + "\n"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(pc_experience_apply(1), 1);
    EXPECT_TRUE(std::filesystem::is_directory(file));

    // Once it reads again, Retry keeps the file's values and lines and puts the page's changes (the
    // fullscreen switch and the Modern preset) on top.
    std::filesystem::remove(file);
    write("[display]\nwindow_width = 1280\nbrightness = 150\nfullscreen = false\n[mods]\nmine = 1\n");
    EXPECT_EQ(pc_settings_save_checked(), 0);
    const std::string saved = contents();
    EXPECT_NE(saved.find("window_width = 1280\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("fullscreen = true\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("brightness = 100\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("anisotropy = 16x\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[mods]\r\nmine = 1\r\n"), std::string::npos) << saved;
    EXPECT_EQ(olvane_settings_get("display", "window_width", -1), 1280);
    EXPECT_EQ(pc_experience_current(), 1);
}

TEST_F(SettingsFile, FailedCheckedSaveLeavesTheFileAndReports) {
    ASSERT_EQ(open(), 0);
    const std::string before = contents();
    // A folder where the temporary file goes makes the write fail.
    std::filesystem::create_directories(path + ".tmp");
    EXPECT_EQ(olvane_settings_set("display", "brightness", 180), 1);
    std::string log = stderr_of([] { EXPECT_EQ(pc_settings_save_checked(), 1); });
    // The store's reason first, then the catalogue's own line.
    const std::string reason = "[SETTINGS] settings: " + path + " was not saved: ";
    const std::string last = "[SETTINGS] could not write " + path + "\n";
    EXPECT_EQ(log.rfind(reason, 0), 0u) << log;
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(pc_experience_apply(0), 1);
    EXPECT_EQ(contents(), before);

    // Retry after the cause is gone writes the change.
    std::filesystem::remove(path + ".tmp");
    EXPECT_EQ(pc_settings_save_checked(), 0);
    EXPECT_NE(contents().find("brightness = 100\r\n"), std::string::npos);
    EXPECT_NE(contents().find("aspect = 4:3\r\n"), std::string::npos);
}

TEST_F(SettingsFile, StoreReportsGoToTheLogAsSettingsLines) {
    ScopedEnv env("OLVANE_RENDER_SCALE", "huge");
    const std::string bad_value =
        "[SETTINGS] settings: [display] window_width = 12px is not valid; using the default\n";
    const std::string bad_override =
        "[SETTINGS] settings: OLVANE_RENDER_SCALE=huge is not a valid value for display.render_scale; ignored\n";
    // Opened again, as after every setup run: still one line for each.
    for (int opening = 1; opening <= 2; ++opening) {
        write("[display]\nwindow_width = 12px\nwindow_height = 100\n");
        std::string log = stderr_of([&] { EXPECT_EQ(open(), 1); });
        EXPECT_EQ(text_test::count_of(log, bad_value), 1u) << "opening " << opening << ":\n" << log;
        EXPECT_EQ(text_test::count_of(log, bad_override), 1u) << "opening " << opening << ":\n" << log;
    }
    EXPECT_EQ(olvane_settings_get("display", "window_height", -1), 240);
    EXPECT_EQ(olvane_settings_get("display", "render_scale", -1), 2);
}
