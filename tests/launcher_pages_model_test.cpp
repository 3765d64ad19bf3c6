// The launcher pages' rules that need no window: labels, widget texts and locks, restart tracking, the last-error
// file, the screen's page and footer rules, and the UI actions' hand-over and text conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app.h"
#include "app_os.h"
#include "olvane_settings.h"
#include "pc_folders.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The catalogue over a settings file of its own; environment overrides are read when it opens.
struct Catalogue {
    // As a member, the folder is made before the constructor body opens a file in it and is
    // destroyed only after the destructor body has run.
    olvane_test::TempDir dir;
    // The path text is a temporary: the pointer is valid until this call returns and no longer.
    Catalogue() { pc_settings_open((dir / "settings.ini").u8string().c_str()); }
    // The catalogue is process-wide, so it is moved off this folder's file here, while the folder
    // still exists; otherwise the next test would start on it.
    ~Catalogue() { pc_settings_open(""); }
};

// Sets a variable for one scope. The destructor removes it and does not bring back an earlier
// value. Declare it before a Catalogue, because a variable set after the catalogue has opened is
// not seen as an override. The name is kept as a pointer and must outlive the object, as a literal
// does.
struct EnvVar {
    const char *name;
    EnvVar(const char *n, const std::string &value) : name(n) { app::os::set_env(name, value); }
    ~EnvVar() { app::os::unset_env(name); }
};

} // namespace

// ---- Labels and widget texts
// ------------------------------------------------------------------------------------------

TEST(PagesLabels, FriendlyNamesAndFallbacks) {
    struct Case {
        const char *section, *key, *label;
    } cases[] = {
        {"display", "fullscreen", "Full screen"},
        {"display", "vignette_strength", "Vignette strength (%)"},
        {"songs", "restored", "Restored song: " PC_RESTORED_SONG_TITLE " - " PC_RESTORED_SONG_PERFORMER},
        {"cheats", "story_hero", "Play Story fights as"},
        {"launcher", "check_updates", "Check for updates when the app starts"},
        {"keyboard", "punch", "punch"},          // no label row: the key itself
        {"Display", "fullscreen", "fullscreen"}, // lookup is case-sensitive
        {"display", "FULLSCREEN", "FULLSCREEN"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(pcui::friendly(c.section, c.key), c.label) << c.section << "." << c.key;
}

// friendly() falls back to the key itself, so a setting counts as labelled when the two texts
// differ. The number has to follow the label table: adding or removing a row that names a real
// setting changes it, while a label spelt exactly like its key would not be counted.
TEST(PagesLabels, EveryLabelRowNamesARealSetting) {
    Catalogue catalogue;
    int labelled = 0;
    for (size_t i = 0; i < olvane_settings_count(); ++i) {
        const OlvaneSetting *s = olvane_settings_at(i);
        // friendly() returns a C string, so the characters are compared, not the pointers.
        if (std::strcmp(pcui::friendly(s->section, s->key), s->key) != 0)
            ++labelled;
    }
    EXPECT_EQ(labelled, 75); // a misspelt row in the table would label nothing
}

TEST(PagesLabels, WidgetTexts) {
    // The figure in brackets is the scale times 480 lines, for example 3 x 480 = 1440.
    EXPECT_EQ(pcui::render_scale_label(1), "1x (480p)");
    EXPECT_EQ(pcui::render_scale_label(2), "2x (960p) - Balanced");
    EXPECT_EQ(pcui::render_scale_label(3), "3x (1440p) - Sharper");
    EXPECT_EQ(pcui::render_scale_label(4), "4x (1920p)");
    // The choice texts depend on the key: fullscreen has its own pair, while vsync shows plain Off
    // and On.
    EXPECT_STREQ(pcui::bool_choice_label("fullscreen", 0), "Windowed");
    EXPECT_STREQ(pcui::bool_choice_label("fullscreen", 1), "Borderless fullscreen");
    EXPECT_STREQ(pcui::bool_choice_label("vsync", 0), "Off");
    EXPECT_STREQ(pcui::bool_choice_label("vsync", 1), "On");
    EXPECT_STREQ(pcui::experience_name(0), "Original");
    EXPECT_STREQ(pcui::experience_name(1), "Modern");
    EXPECT_STREQ(pcui::experience_name(-1), "Custom");
}

TEST(PagesLabels, EnvironmentLockNamesTheVariable) {
    // Must come before the catalogue, which takes in overrides as it opens.
    EnvVar aspect("OLVANE_ASPECT", "4:3");
    Catalogue catalogue;
    OlvaneSetting *held = olvane_settings_find("display", "aspect");
    OlvaneSetting *free = olvane_settings_find("display", "fullscreen");
    // Stops the test before a null pointer could reach the calls below.
    ASSERT_TRUE(held && free);
    EXPECT_TRUE(pcui::setting_locked(held));
    EXPECT_EQ(pcui::lock_line(held), "Set for this run by OLVANE_ASPECT");
    EXPECT_FALSE(pcui::setting_locked(free));
}

// Here the lock comes from a variable that holds a list of packs, not a value for the switch
// itself, and lock_line() still has to name that variable.
TEST(PagesLabels, PackListOverrideLocksTextureSwitch) {
    OlvaneSetting *enabled;
    {
        // Locals are destroyed in reverse order: the catalogue closes first, then the variable is
        // removed. The block therefore ends with both gone.
        EnvVar packs("OLVANE_TEXTURE_PACKS", "crisp-hd;faces");
        Catalogue catalogue;
        enabled = olvane_settings_find("textures", "enabled");
        ASSERT_TRUE(enabled);
        EXPECT_TRUE(pcui::setting_locked(enabled));
        EXPECT_EQ(pcui::lock_line(enabled), "Set for this run by OLVANE_TEXTURE_PACKS");
    }
    // A second catalogue is needed because the lock belongs to the opening that read the variable.
    // The setting is looked up again rather than reusing the pointer from the first one.
    Catalogue plain;
    EXPECT_FALSE(pcui::setting_locked(olvane_settings_find("textures", "enabled")));
}

// ---- Restart tracking
// -------------------------------------------------------------------------------------------------

TEST(PagesRestart, AspectNeedsRestartOnlyWithWidescreen) {
    Catalogue catalogue;
    // Index 0 is the start value the steps are measured against, so the test cannot go on if it
    // was not accepted.
    ASSERT_EQ(olvane_settings_set("display", "aspect", 0), 1); // start at "4:3"
    // remember_start_values() does nothing while values are already recorded, so whatever an
    // earlier test left must be dropped first.
    forget_start_values();
    remember_start_values();
    // Each step is compared with the start value 0, not with the step before. Going from 3 to 2
    // therefore still lists the setting, and going back to 0 clears the list.
    struct Step {
        int aspect;
        const char *listed;
    } steps[] = {
        {1, ""},             // "stretch": switches live
        {3, "Aspect ratio"}, // "16:9"
        {2, "Aspect ratio"}, // "widescreen (auto)"
        {0, ""},             // back at the start value
    };
    for (const Step &step : steps) {
        olvane_settings_set("display", "aspect", step.aspect);
        EXPECT_EQ(pcui::restart_needed(), step.listed) << "aspect " << step.aspect;
    }
    // The recorded values outlive the catalogue; left in place, they would be compared with the
    // settings of a later test.
    forget_start_values();
}

TEST(PagesRestart, ListsChangedStartupSettingsInCatalogueOrder) {
    Catalogue catalogue;
    forget_start_values();
    remember_start_values();
    EXPECT_EQ(pcui::restart_needed(), "");
    // Changed in the opposite order to the expected text, which shows that the list follows the
    // catalogue and not the time of the change.
    olvane_settings_set("display", "render_scale", 3);
    olvane_settings_set("textures", "enabled", 1);
    olvane_settings_set("display", "fullscreen", 1); // not a startup setting
    EXPECT_EQ(pcui::restart_needed(), "Enable texture mods, Render resolution");

    remember_start_values(); // only records when the list is empty
    EXPECT_EQ(pcui::restart_needed(), "Enable texture mods, Render resolution");

    // Back at its recorded value, the setting drops out while the other stays listed.
    olvane_settings_set("textures", "enabled", 0);
    EXPECT_EQ(pcui::restart_needed(), "Render resolution");
    // With nothing recorded there is nothing to compare, so the list is empty although
    // render_scale still differs from its first value.
    forget_start_values();
    EXPECT_EQ(pcui::restart_needed(), "");
}

// ---- Last error
// -------------------------------------------------------------------------------------------------------

TEST(PagesLastError, ReaderBoundsAndLineEnds) {
    olvane_test::TempDir dir;
    struct Case {
        const char *name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"exact bound", std::string(8192, 'x'), std::string(8192, 'x')},
        {"one past", std::string(8193, 'x'), ""},
        {"crlf pairs", "Fatal: bad dump\r\n\r\n", "Fatal: bad dump"},
        {"inner breaks", "line one\r\nline two\n", "line one\r\nline two"},
        {"only line ends", "\n\r\n", ""},
        {"bound counts line ends", std::string(8190, 'x') + "\r\n\r\n", ""},
    };
    for (const Case &c : cases) {
        fs::path file = dir / "last-error.txt";
        olvane_test::write_file(file, c.bytes);
        EXPECT_EQ(pcui::read_last_error(file), c.shown) << c.name;
    }
    EXPECT_EQ(pcui::read_last_error(dir / "missing.txt"), "");
    // A path that exists but is a folder has to give the same empty result as a missing file.
    fs::create_directories(dir / "folder.txt");
    EXPECT_EQ(pcui::read_last_error(dir / "folder.txt"), "");
}

// The text is kept for the life of the process after the first call, so this test relies on no
// earlier one in the same process having called last_error().
TEST(PagesLastError, ReadOncePerProcessAndDismissed) {
    olvane_test::TempDir dir;
    // Has to be set before the first last_error() call, which finds the file through it.
    EnvVar data("VANTOR_DATA", dir.path.u8string());
    fs::path file = dir / "last-error.txt";
    olvane_test::write_file(file, "The dump is unreadable.\r\n");
    EXPECT_EQ(pcui::last_error(), "The dump is unreadable.");
    olvane_test::write_file(file, "A later crash.");
    EXPECT_EQ(pcui::last_error(), "The dump is unreadable."); // seen at the next start
    // Passing true dismisses the error: the kept text is cleared and the file deleted, so the next
    // start has nothing to show.
    EXPECT_EQ(pcui::last_error(true), "");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(pcui::last_error(), "");
}

// ---- Screen rules
// -----------------------------------------------------------------------------------------------------

TEST(PagesScreen, PageNamesAndWrapping) {
    const char *names[] = {"Graphics", "Controls",        "Mods", "Songs", "Language & access",
                           "Cheats",   "App preferences", "Help"};
    // The loop runs to k_page_count, so a new page needs its entry in names at the same position.
    for (int i = 0; i < pcui::k_page_count; ++i)
        EXPECT_STREQ(pcui::page_name(i), names[i]);
    EXPECT_STREQ(pcui::page_name(8), "");
    EXPECT_STREQ(pcui::page_name(-1), "");
    // With eight pages the step wraps at both ends: 7 + 1 gives 0 and 0 - 1 gives 7.
    EXPECT_EQ(pcui::step_page(7, 1), 0);  // R1 on Help goes to Graphics
    EXPECT_EQ(pcui::step_page(0, -1), 7); // L1 on Graphics goes to Help
    EXPECT_EQ(pcui::step_page(3, 1), 4);
}

// Routes 1 to 5 lead somewhere, and 0 and 6 check both edges of that range. Route 1 goes without
// choosing a page, given as -1, and route 4 is the one that leaves the scroll position alone.
TEST(PagesScreen, HomeRoutes) {
    struct Case {
        int route;
        bool go;
        int page;
        bool top;
        const char *target;
    } cases[] = {
        {1, true, -1, true, "Settings"}, {2, true, 1, true, "Configure"}, {3, true, 2, true, "Mods"},
        {4, true, 7, false, "Help"},     {5, true, 3, true, "Songs"},
    };
    for (const Case &c : cases) {
        pcui::HomeRoute r = pcui::home_route(c.route);
        EXPECT_EQ(r.go, c.go) << c.route;
        EXPECT_EQ(r.page, c.page) << c.route;
        EXPECT_EQ(r.scroll_top, c.top) << c.route;
        EXPECT_STREQ(r.return_target, c.target) << c.route;
    }
    EXPECT_FALSE(pcui::home_route(0).go);
    EXPECT_FALSE(pcui::home_route(6).go);
}

TEST(PagesScreen, FooterLine) {
    using pcui::FooterLine;
    // The rows fix the order of precedence: a failed save beats everything, then the compact
    // footer hides the restart list, then the last action beats that list, and Idle is left when
    // both texts are empty.
    struct Case {
        bool failed, compact;
        const char *action, *restart;
        FooterLine line;
    } cases[] = {
        {true, true, "", "", FooterLine::SaveFailed}, // a failed save shows even in the compact footer
        {true, false, "Copy requested.", "Vsync", FooterLine::SaveFailed},
        {false, false, "Copy requested.", "Vsync", FooterLine::LastAction},
        {false, false, "", "Render resolution", FooterLine::Restart},
        {false, false, "", "", FooterLine::Idle},
        {false, true, "", "Render resolution", FooterLine::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pcui::footer_line(c.failed, c.compact, c.action, c.restart), c.line);
}

TEST(PagesScreen, RestartLineCutsTheList) {
    const std::vector<std::string> three = {"Render resolution", "Vsync", "Skip intro"};
    // shown is how many names are spelt out, and the rest are counted: 2 of 3 leaves "and 1 more".
    // A number above the list's length shows the whole list, and 0 gives just the count, with its
    // own singular form.
    struct Case {
        std::vector<std::string> names;
        size_t shown;
        const char *line;
    } cases[] = {
        {three, 3, "Applies on Play: Render resolution, Vsync, Skip intro"},
        {three, 9, "Applies on Play: Render resolution, Vsync, Skip intro"},
        {three, 2, "Applies on Play: Render resolution, Vsync and 1 more"},
        {three, 1, "Applies on Play: Render resolution and 2 more"},
        {three, 0, "Applies on Play: 3 settings"},
        {{"Vsync"}, 0, "Applies on Play: 1 setting"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pcui::restart_line(c.names, c.shown), c.line) << c.shown;
}

TEST(PagesScreen, LayoutThresholds) {
    EXPECT_TRUE(pcui::screen_tight(249, 1));
    EXPECT_FALSE(pcui::screen_tight(250, 1));
    EXPECT_TRUE(pcui::screen_tight(499, 2));
    EXPECT_TRUE(pcui::footer_compact(599, 1, ""));
    EXPECT_FALSE(pcui::footer_compact(599, 1, "Copy requested.")); // an action line turns the full footer back on
    EXPECT_FALSE(pcui::footer_compact(600, 1, ""));
    EXPECT_TRUE(pcui::header_compact(499, 1));
    EXPECT_FALSE(pcui::pages_as_tabs(679, 1));
    EXPECT_TRUE(pcui::pages_as_tabs(680, 1));
    EXPECT_FALSE(pcui::pages_as_tabs(1000, 1.5f));
    EXPECT_FALSE(pcui::inspector_shown(899, 1));
    EXPECT_TRUE(pcui::inspector_shown(900, 1));
    // Width and height each have to reach their limit; the next two lines miss one of them by a
    // single pixel.
    EXPECT_TRUE(pcui::home_hero_shown(950, 390, 1));
    EXPECT_FALSE(pcui::home_hero_shown(949, 390, 1));
    EXPECT_FALSE(pcui::home_hero_shown(950, 389, 1));
}

TEST(PagesScreen, TextureModsLine) {
    // A false first argument decides the text whatever the others say. "On next launch" needs all
    // three to be true.
    EXPECT_STREQ(pcui::texture_mods_state(false, true, true), "Not installed (optional)");
    EXPECT_STREQ(pcui::texture_mods_state(true, true, true), "On next launch");
    EXPECT_STREQ(pcui::texture_mods_state(true, true, false), "Installed - off");
    EXPECT_STREQ(pcui::texture_mods_state(true, false, true), "Installed - off");
}

// ---- UI actions
// -------------------------------------------------------------------------------------------------------

TEST(PagesActions, OpenRefusesWhatIsNotThere) {
    olvane_test::TempDir dir;
    EXPECT_FALSE(pcui::open_path(""));
    EXPECT_EQ(pcui::action_status(), "No path is available for this run.");
    std::string missing = (dir / "no such folder").u8string();
    EXPECT_FALSE(pcui::open_path(missing, true));
    EXPECT_EQ(pcui::action_status(), "Path is unavailable: " + missing + ". Use Copy path in Maintenance.");
    // Text that is not UTF-8 is no path: reported, never thrown (Windows cannot even convert it).
    const std::string garbled = dir.path.u8string() + "/ok\xFF";
    EXPECT_FALSE(pcui::open_path(garbled));
    EXPECT_EQ(pcui::action_status(), "Path is unavailable: " + garbled + ". Use Copy path in Maintenance.");
    pcui::clear_action_status();
    EXPECT_EQ(pcui::action_status(), "");
}

TEST(PagesActions, FighterZipHandOver) {
    // The waiting path is process-wide, so this first take also requires that no earlier test left
    // one behind.
    std::string taken;
    EXPECT_FALSE(pcui::archive_take(taken));
    // There is a single place for a waiting path: the second drop replaces the first instead of
    // queuing behind it.
    pcui::archive_drop("C:/Packs/first.zip");
    pcui::archive_drop("C:/Packs/second.zip");
    pcui::archive_drop(""); // a cancelled dialog leaves what waits
    ASSERT_TRUE(pcui::archive_take(taken));
    EXPECT_EQ(taken, "C:/Packs/second.zip");
    EXPECT_FALSE(pcui::archive_take(taken)); // each path is taken once
}

TEST(PagesActions, TextConversion) {
    const std::string text = "Zo\xC3\xAB / \xE6\x97\xA5\xE6\x9C\xAC / \xF0\x9F\x8E\xAE";
    std::wstring w = pcui::wide(text);
    // Twelve characters: 2 + 1 for the name, 3 for a separator, 2, 3 again and 1. Where wchar_t
    // has 16 bits the last takes two units, giving 13.
    EXPECT_EQ(w.size(), sizeof(wchar_t) == 2 ? 13u : 12u); // the last one is a surrogate pair in UTF-16
    EXPECT_EQ(pcui::narrow(w.c_str()), text);
    // In order: a sequence cut short, an overlong form of the slash, an encoded surrogate, a value
    // above U+10FFFF, and a good start with a bad last byte. The last shows that one bad byte
    // empties the whole result, not just its own character.
    const char *bad[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xFF"};
    for (const char *b : bad)
        EXPECT_TRUE(pcui::wide(b).empty()) << b;
    EXPECT_EQ(pcui::narrow(nullptr), "");
    // Surrogates are units of UTF-16, so the case applies only where wchar_t is 16 bits wide.
    if (sizeof(wchar_t) == 2) {
        const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
        EXPECT_EQ(pcui::narrow(lone), ""); // an unpaired surrogate
    }
}

// ---- Game version
// -------------------------------------------------------------------------------------------------------

const char *pc_app_game_version();

TEST(PagesHome, GameVersionIsTheInstalledGamesElseTheApps) {
    // app::install() gives access to shared state, so a copy is put back at the end. The checks in
    // between are EXPECT ones, which do not leave the test early and skip that.
    app::Install saved = app::install();
    struct Case {
        bool installed;
        const char *version;
        const char *shown;
    } cases[] = {
        {true, "2.4.0", "2.4.0"},
        {true, "", VANTOR_VERSION},       // a receipt without a version
        {false, "2.4.0", VANTOR_VERSION}, // an install that cannot be played
    };
    for (const Case &c : cases) {
        app::install().installed = c.installed;
        app::install().version = c.version;
        EXPECT_STREQ(pc_app_game_version(), c.shown) << c.installed << " " << c.version;
    }
    app::install() = saved;
}

TEST(PagesActions, EnvironmentAsUtf8) {
    // The literal is split because b is a hex digit and would otherwise be read as part of \x9C.
    const std::string value = "C:/Spiele/Vantor \xC3\x9C"
                              "ber";
    EnvVar set("OLVANE_PAGES_TEST_VALUE", value);
    EXPECT_EQ(pcui::env("OLVANE_PAGES_TEST_VALUE"), value);
    EXPECT_EQ(pcui::env("OLVANE_PAGES_TEST_UNSET"), "");
}

TEST(PagesActions, FoldersFollowTheSettingsFileAndKeepNonAsciiVariables) {
    // Clears values inherited from the shell or the test runner, which would override the folders
    // derived from the settings file. They are not put back afterwards.
    for (const char *name : {"VANTOR_DATA", "OLVANE_TEXTURE_ROOT", "VANTOR_LOG_DIR", "VANTOR_GAME_LOG_DIR"})
        app::os::unset_env(name);
    {
        // Without VANTOR_DATA the data folder is the settings file's.
        Catalogue catalogue;
        const fs::path data = catalogue.dir.path;
        // Compared as paths rather than as text, so a different but equivalent separator does not
        // matter.
        EXPECT_EQ(fs::u8path(pcui::folder_path(pcui::Folder::Settings)), data / "settings.ini");
        EXPECT_EQ(fs::u8path(pcui::folder_path(pcui::Folder::Saves)), data / "save");
        EXPECT_EQ(fs::u8path(pcui::folder_path(pcui::Folder::Mods)), data / "mods");
        // With no folder of its own set, the game's log folder is the same as the app's.
        EXPECT_EQ(pcui::folder_path(pcui::Folder::GameLogs), pcui::folder_path(pcui::Folder::Logs));
    }
    // Folders named with letters outside ASCII come through whole (on Windows through the wide environment).
    olvane_test::TempDir dir;
    const fs::path data = dir.path / fs::u8path("Spiele \xC3\x9C"
                                                "ber \xE6\x97\xA5");
    // The catalogue above is closed by now, so the data folder can come only from this variable,
    // and the save folder has to follow it.
    EnvVar set_data("VANTOR_DATA", data.u8string());
    EnvVar set_logs("VANTOR_GAME_LOG_DIR", (data / "game-logs").u8string());
    EXPECT_EQ(fs::u8path(pcui::folder_path(pcui::Folder::Data)), data);
    EXPECT_EQ(fs::u8path(pcui::folder_path(pcui::Folder::Saves)), data / "save");
    // The game log folder comes from its own variable, which takes precedence over the shared log
    // folder seen above.
    EXPECT_EQ(fs::u8path(pcui::folder_path(pcui::Folder::GameLogs)), data / "game-logs");
}
