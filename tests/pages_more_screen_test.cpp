// Language & access, Cheats and Help drawn alone in a UI context: what each shows for the settings and folders of
// the run, and what their buttons and confirmations change in settings.ini.
#include <string>
#include <vector>

#include "env_scope.h"
#include "pages_more_ui.h"

namespace fs = std::filesystem;
using env_test::ScopedEnv;
using olvane_test::write_file;

namespace {

// ---- Language & access
// -----------------------------------------------------------------------------------------------

struct LanguagePage : pages_more::PageUi {
    void SetUp() override {
        PageUi::SetUp();
        // PageUi's window callback looks at draw afresh in each frame and skips it while it is
        // empty, so setting it after the base SetUp is early enough.
        draw = [] { pcui::page_general(UI_LAUNCHER); };
    }
};

// ---- Cheats
// ------------------------------------------------------------------------------------------------------------

// The roster is read once per process from game/fighter.xml in the working folder: every case runs in a folder that
// has it, made before the first draw.
struct CheatsPage : pages_more::PageUi {
    // Built on the first call and kept until the process ends, because the roster is read a single
    // time: a folder per case would leave later cases with a roster from a folder that is gone.
    static fs::path &game_folder() {
        static olvane_test::TempDir *dir = [] {
            auto *d = new olvane_test::TempDir;
            // Zed comes first in the file but last by name, so a picker that kept the file's order
            // would fail the order check below. Only Abe has a dispname, which lets the cases tell
            // it from the plain name.
            write_file(*d / "game/fighter.xml", "<fighters><fighter><ID>7</ID><name>Zed</name></fighter>"
                                                "<fighter><ID>3</ID><name>Abe</name><dispname>Abe Prime</dispname>"
                                                "</fighter></fighters>");
            return d;
        }();
        return dir->path;
    }
    fs::path before;
    void SetUp() override {
        before = fs::current_path();
        // The working folder belongs to the whole process, so the old one is saved first and
        // TearDown puts it back. The change comes before the base SetUp, so that no frame can look
        // for the roster from the wrong place.
        fs::current_path(game_folder());
        PageUi::SetUp();
        draw = [] { pcui::page_cheats(); };
    }
    void TearDown() override {
        PageUi::TearDown();
        fs::current_path(before);
    }
};

// ---- Help
// --------------------------------------------------------------------------------------------------------------

struct HelpPage : pages_more::PageUi {
    void SetUp() override {
        PageUi::SetUp();
        draw = [] { pcui::page_maintenance(UI_LAUNCHER); };
    }
};

} // namespace

TEST_F(LanguagePage, LanguageModLineFollowsTheEffectivePack) {
    ui.frames(2);
    EXPECT_TRUE(ui.has("French is built into the game"));
    EXPECT_FALSE(ui.has("A language mod is on (Mods page)"));
    ASSERT_GT(olvane_settings_set_text("language", "pack", "fr-pack"), 0);
    // No settings are reopened here: a pack stored while the page is up has to show in the very
    // next frame.
    ui.frames(1);
    EXPECT_TRUE(ui.has("A language mod is on (Mods page), so the game uses its language"));
}

TEST_F(LanguagePage, LanguageModLineForTheEnvironmentOverride) {
    ScopedEnv env;
    env.set("OLVANE_LANGUAGE_PACK", "some-pack");
    // SetUp opened this same file before the variable was set, so it takes a second open for the
    // override to count.
    pc_settings_open(settings.u8string().c_str()); // overrides are read when the settings open
    ui.frames(2);
    EXPECT_TRUE(ui.has("A language mod is on (Mods page)"));
}

TEST_F(LanguagePage, OverlayKeyIsLearnedInPlaceOfTheOldOne) {
    ui.frames(2);
    EXPECT_TRUE(ui.has("F1"));
    ASSERT_TRUE(ui.click("ui.overlay_key"));
    EXPECT_TRUE(ui_capturing_for(UI_CAPTURE_KEY, "ui", "overlay_key"));
    EXPECT_TRUE(ui.has("Press a key..."));
    ui_lock();
    // The key goes straight to the running capture in place of a keyboard event, under the UI lock
    // that guards the other capture calls here too.
    capture_commit_key(0x77); // F8
    ui_unlock();
    ui.frames(2);
    EXPECT_FALSE(ui.has("Press a key..."));
    // Both places are checked: the first reads the setting in memory, the second the text of
    // settings.ini, which proves that the new key was saved.
    EXPECT_EQ(setting_text("ui", "overlay_key"), "F8");
    EXPECT_EQ(file_value("overlay_key"), "F8");
}

TEST_F(CheatsPage, HeroPickerListsTheRosterAndSavesTheChoice) {
    ui.frames(2);
    EXPECT_TRUE(ui.has("Off (your own fighter)"));
    EXPECT_FALSE(ui.has("which was not found"));
    ASSERT_TRUE(ui.click("cheats.story_hero"));
    EXPECT_TRUE(ui.has("Abe Prime"));
    EXPECT_TRUE(ui.has("Zed"));
    // find gives npos for a missing name, and npos is larger than any position. Without the check
    // for Zed just above, a list that lacked him would pass this comparison.
    EXPECT_LT(ui.text.find("Abe Prime"), ui.text.find("Zed")); // by name
    ASSERT_TRUE(ui.click("cheats.story_hero.7"));
    EXPECT_EQ(file_value("story_hero"), "7");
    EXPECT_TRUE(ui.has("Zed"));
    // An id the roster lacks shows by number.
    ASSERT_GT(olvane_settings_set("cheats", "story_hero", 12), 0);
    ui.frames(1);
    // The roster holds only 7 and 3, so 12 has no name to show and the picker falls back to the
    // number.
    EXPECT_TRUE(ui.has("Fighter 12"));
}

TEST_F(CheatsPage, HeroPickerLockedByItsVariable) {
    ScopedEnv env;
    env.set("OLVANE_CHEAT_STORY_HERO", "3");
    pc_settings_open(settings.u8string().c_str());
    ui.frames(2);
    // Id 3 is the fighter with both names, and the display name is the one shown.
    EXPECT_TRUE(ui.has("Abe Prime"));
    EXPECT_TRUE(ui.has("Set for this run by OLVANE_CHEAT_STORY_HERO"));
    // The click is expected to find its target even while the picker is locked, so the proof of
    // the lock is the missing entry for Zed on the next line.
    ASSERT_TRUE(ui.click("cheats.story_hero")); // disabled: no list opens
    EXPECT_FALSE(ui.shown("cheats.story_hero.7"));
}

// Three rounds over one dialog: Escape and Cancel must each leave the setting off, and only
// Confirm may turn it on. Each round starts from the same button, so it also shows that the round
// before closed the dialog properly.
TEST_F(CheatsPage, UnlockAllOnlyAfterTheConfirmation) {
    ASSERT_TRUE(ui.click("cheats.unlock_all"));
    EXPECT_TRUE(ui.has("This can permanently save unlocks to your Story profile."));
    ui.press(ImGuiKey_Escape);
    EXPECT_FALSE(ui.has("This can permanently save unlocks"));
    EXPECT_EQ(setting_text("debug", "unlock_all"), "false");

    ASSERT_TRUE(ui.click("cheats.unlock_all"));
    ASSERT_TRUE(ui.click("cheats.unlock_all.cancel"));
    EXPECT_EQ(setting_text("debug", "unlock_all"), "false");

    ASSERT_TRUE(ui.click("cheats.unlock_all"));
    ASSERT_TRUE(ui.click("cheats.unlock_all.confirm"));
    EXPECT_EQ(file_value("unlock_all"), "true");
    EXPECT_TRUE(ui.has("Unlock all is enabled. Turning it off does not undo saved unlocks."));
    // Turning it off asks nothing: this one click already writes false, and the button that opens
    // the confirmation is back.
    ASSERT_TRUE(ui.click("cheats.unlock_all.off"));
    EXPECT_EQ(file_value("unlock_all"), "false");
    EXPECT_TRUE(ui.shown("cheats.unlock_all"));
}

TEST_F(HelpPage, GameLogsRowOnlyWhenKeptApart) {
    ScopedEnv env;
    env.set("VANTOR_LOG_DIR", (dir / "logs").u8string());
    // Both variables name one folder at first, so a second row would only repeat "Play logs".
    env.set("VANTOR_GAME_LOG_DIR", (dir / "logs").u8string());
    ui.frames(2);
    // These rows are checked first so that the missing "Copy Game logs" below cannot come from a
    // table that was not drawn at all.
    for (const char *row : {"Data", "Saves", "Mods", "Installation", "Settings file", "Play logs"})
        EXPECT_TRUE(ui.shown(std::string("Copy ") + row)) << row;
    EXPECT_FALSE(ui.shown("Copy Game logs"));
    // Only the environment changes between the two halves, so the page has to look the folder up
    // again while it runs.
    env.set("VANTOR_GAME_LOG_DIR", (dir / "game-logs").u8string());
    ui.frames(2);
    EXPECT_TRUE(ui.shown("Copy Game logs"));
    EXPECT_TRUE(ui.has((dir / "game-logs").u8string()));
}

TEST_F(HelpPage, AboutLinesAndDiagnostics) {
    ui.frames(2);
    EXPECT_TRUE(ui.has("Vantor: Quillmar - Olvane, version 1.3.0"));
    EXPECT_TRUE(ui.has(std::string("Dear ImGui ") + IMGUI_VERSION + " (MIT)  -  SDL3 (zlib)"));
    EXPECT_TRUE(ui.has("Settings are saved as you change them in: " + settings.u8string()));
    EXPECT_FALSE(ui.shown("debug.record"));
    ASSERT_TRUE(ui.click("help.diagnostics"));
    EXPECT_TRUE(ui.shown("debug.record"));
    EXPECT_TRUE(ui.shown("textures.dump"));
}

TEST_F(HelpPage, ResetNeedsItsConfirmation) {
    // Two settings from different sections are moved off their defaults, so the reset is seen to
    // reach beyond one page's own settings.
    ASSERT_GT(olvane_settings_set("cheats", "no_regen", 1), 0);
    ASSERT_GT(olvane_settings_set_text("language", "pack", "kept-until-reset"), 0);
    ASSERT_TRUE(ui.click("help.reset_all"));
    EXPECT_TRUE(ui.has("Resets graphics, bindings, language"));
    // The title bar's close button is a way out that neither Cancel nor Confirm handles, so it
    // gets its own check that nothing was reset.
    close_window("Reset every setting?");
    EXPECT_FALSE(ui.has("Resets graphics, bindings, language"));
    ui.frames(2);
    EXPECT_FALSE(ui.has("Resets graphics, bindings, language")); // the close button cleared the request
    EXPECT_EQ(setting_text("cheats", "no_regen"), "true");

    ASSERT_TRUE(ui.click("help.reset_all"));
    ASSERT_TRUE(ui.click("help.reset_all.cancel"));
    EXPECT_EQ(setting_text("cheats", "no_regen"), "true");

    ASSERT_TRUE(ui.click("help.reset_all"));
    ASSERT_TRUE(ui.click("help.reset_all.confirm"));
    EXPECT_EQ(setting_text("cheats", "no_regen"), "false");
    EXPECT_EQ(setting_text("language", "pack"), "");
    EXPECT_EQ(file_value("no_regen"), "false");
    EXPECT_FALSE(ui.has("Resets graphics, bindings, language"));
}

TEST_F(HelpPage, RepairAsksForTheMaintenanceScreen) {
    ASSERT_TRUE(ui.click("Maintenance"));
    // The settings screen turns the request into the frame's setup request.
    ui_lock();
    // The fixture's frames draw the page alone and ignore the UiResult, so one frame of the whole
    // screen is drawn by hand. The lock is held from the start of the frame until its result is
    // read.
    ui_sdl_frame(pages_more::k_width, 800, 1);
    ImGui::NewFrame();
    UiResult result = ui_draw(UI_LAUNCHER, 0, 0, pages_more::k_width, 800);
    ImGui::Render();
    ui_unlock();
    EXPECT_TRUE(result.setup);
}

TEST_F(HelpPage, SaveImportModalNeedsASource) {
    ASSERT_TRUE(ui.click("save_import.open"));
    EXPECT_TRUE(ui.has("Import Xbox or PS2 Story profiles. Original exports are kept."));
    EXPECT_TRUE(ui.has("Destination: " + (data / "save").u8string()));
    ASSERT_TRUE(ui.click("save_import.check")); // no source yet: nothing starts
    EXPECT_FALSE(pcui::save_import_busy());
    // An empty status shows that the click did not even leave a message, which a check that began
    // and ended at once could have done.
    EXPECT_TRUE(pcui::save_import_view().status.empty());
    ASSERT_TRUE(ui.click("save_import.close"));
    EXPECT_FALSE(ui.has("Import Xbox or PS2 Story profiles."));
}

TEST_F(HelpPage, FolderMissingForThisRun) {
    // SetUp opened the settings with a path; opening them again with an empty one takes the file
    // away while the rest of the run stays as it was.
    pc_settings_open(""); // a run without a settings file
    ui.frames(2);
    EXPECT_TRUE(ui.has("Not available for this run"));
    ASSERT_TRUE(ui.click("Copy Settings file"));
    EXPECT_FALSE(pcui::action_status().empty()); // the copy reports its own outcome
}
