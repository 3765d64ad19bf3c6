// The Mods page inside the settings screen, in a UI context without a window: a real mods folder, the settings
// file, clicks on the page's UI targets, and the texts the page draws (captured through the UI library's log).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "app_os.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"
#include "ini_text.h"
#include "test_support.h"
#include "ui_frames.h"

namespace fs = std::filesystem;
using olvane_test::write_file;

namespace {

// Tall enough that the whole page is inside the visible region, so every text is drawn and captured.
constexpr float k_width = 1200, k_height = 3200;

// A test that needs packs puts them into the temporary mods folder first and then calls open,
// which writes the settings file, points the environment at that folder and clicks through to the
// installed texture list. From there it clicks targets by id, looks at the drawn text through ui,
// and reads the file back with saved, so the page and the stored result are checked apart.
struct ModsPage : ::testing::Test {
    olvane_test::TempDir dir;
    // Members are initialised in the order they are declared, so dir has to stand above the two
    // paths built from it.
    fs::path settings = dir / "settings.ini";
    fs::path mods = dir / "mods";
    ui_frames::Frames ui;
    // The names given to env, kept so that TearDown can unset them. A variable set in another way
    // would stay set for the tests that follow in this process.
    std::vector<std::string> env_names;

    // TearDown unsets the name and does not bring back an earlier value, so a test cannot count on
    // a variable that was set outside before the run.
    void env(const char *name, const std::string &value) {
        app::os::set_env(name, value);
        env_names.push_back(name);
    }
    // The settings file as a player left it, then the screen opened on the Mods page.
    void open(const std::string &ini) {
        // The file and both variables are in place before pc_settings_open gets its path, so
        // whatever it reads at that point belongs to this test.
        write_file(settings, ini);
        env("VANTOR_DATA", dir.path.u8string());
        env("OLVANE_TEXTURE_ROOT", mods.u8string());
        pc_settings_open(settings.u8string().c_str());
        ui.width = k_width;
        ui.height = k_height;
        ui.capture_text = true;
        ui.log_depth = 0; // logging must not open tree nodes by itself
        ui.seek = 3;
        // Draws at the same size as the context, which keeps the whole page inside the visible
        // region.
        ui.draw = [](UiResult *) { ui_draw(UI_LAUNCHER, 0, 0, k_width, k_height); };
        ui.open();
        ui.frames(3);
        // The screen can come up inside a page; Back is then clicked first so that the Mods entry
        // can be reached.
        if (ui.shown("Back")) {
            ASSERT_TRUE(ui.click("Back"));
        }
        // The page, the tab and the view are each chosen by a click, so a test does not depend on
        // what was showing before. A failed ASSERT here leaves open only; the test body still runs
        // on.
        ASSERT_TRUE(ui.click("Mods"));
        ASSERT_TRUE(ui.click("mods.textures.tab"));
        ASSERT_TRUE(ui.click("mods.installed"));
    }
    void TearDown() override {
        // A test can end before ui.open was reached, and then there is nothing to close.
        if (ui.opened)
            ui.close();
        // Done while the temporary folder still exists: the fixture's members, dir among them, are
        // destroyed after TearDown.
        pc_settings_open("");
        for (const std::string &n : env_names)
            app::os::unset_env(n.c_str());
    }

    // A manifest with schema 1 and no texture lines is enough for a pack to count as valid here;
    // the broken pack further down differs only in its schema number.
    void texture(const std::string &name) const { write_file(mods / name / "manifest.ini", "[pack]\nschema=1\n"); }
    // A language pack has language.ini in place of manifest.ini. The folder name is what gets
    // saved and the title is what gets shown: language("de", "Deutsch") is drawn as Deutsch and
    // stored as de.
    void language(const std::string &name, const std::string &title) const {
        write_file(mods / name / "language.ini", "[language]\nschema=1\nname=" + title + "\n");
    }
    // Reads the file anew on each call, so it tells what was written to disk and not what the page
    // believes.
    std::string saved(const char *section, const char *key) const {
        return ini_test::ini_value(olvane_test::read_file(settings), section, key);
    }
};

} // namespace

// The mods folder is not created here, so an absent folder has to give the hint text and not an
// error.
TEST_F(ModsPage, NothingInstalledAndNothingChosen) {
    open("[textures]\npacks = \n");
    EXPECT_TRUE(ui.has("No local packs found. Setup can generate Upscaled Original Textures from your own dump."))
        << ui.text;
    EXPECT_FALSE(ui.shown("mods.unavailable"));
    EXPECT_TRUE(ui.shown("mods.setup-hd"));
    EXPECT_TRUE(ui.shown("mods.order"));
}

// A file without a packs key is not the same as one with an empty list: the first falls back to
// the default name, the second chooses nothing.
TEST_F(ModsPage, LegacyDefaultIsOnlyAnUnavailableSelection) {
    open(""); // the default list names "verilune-hd"
    EXPECT_FALSE(ui.has("No local packs found"));
    EXPECT_FALSE(ui.shown("pack.verilune-hd")) << "the header starts closed";
    ASSERT_TRUE(ui.click("mods.unavailable"));
    EXPECT_TRUE(ui.has("Legacy default name. The generated Upscaled Original Textures components appear together"))
        << ui.text;
    // The row can be clicked only after its header was opened above. The click takes the single
    // default name out, so the stored list ends up empty.
    ASSERT_TRUE(ui.click("pack.verilune-hd"));
    EXPECT_EQ(saved("textures", "packs"), "");
    EXPECT_TRUE(ui.has("Selections saved for next launch. Higher priority overrides lower priority."));
}

// Switching a pack on has two effects in the file: its name joins the list and the global texture
// switch turns true.
TEST_F(ModsPage, SwitchingATexturePackOnSavesItAndTurnsTexturesOn) {
    texture("alpha");
    texture("beta");
    // Schema 2 makes the pack unusable, yet it stays listed with its reason.
    write_file(mods / "broken" / "manifest.ini", "[pack]\nschema=2\n");
    open("[textures]\nenabled = false\npacks = beta\n");
    EXPECT_TRUE(ui.has("Texture mods are globally off. Enable a mod below to turn them on.")) << ui.text;
    EXPECT_TRUE(ui.has("Globally off"));
    EXPECT_TRUE(ui.has("Unsupported manifest schema (expected 1)"));
    EXPECT_TRUE(ui.has("Needs attention"));

    ASSERT_TRUE(ui.click("pack.alpha"));
    // beta was chosen already and keeps its place; alpha is appended, and the end of the list is
    // the highest priority.
    EXPECT_EQ(saved("textures", "packs"), "beta;alpha");
    EXPECT_EQ(saved("textures", "enabled"), "true");
    EXPECT_TRUE(ui.has("On next launch"));
    EXPECT_FALSE(ui.has("Texture mods are globally off"));

    ASSERT_TRUE(ui.click("pack.broken")); // not valid and not selected: its box is disabled
    // The click on the broken pack found its target, so only the unchanged file shows that it had
    // no effect.
    EXPECT_EQ(saved("textures", "packs"), "beta;alpha");
    ASSERT_TRUE(ui.click("pack.beta"));
    EXPECT_EQ(saved("textures", "packs"), "alpha");
}

// The language is a single value under its own section, while textures are a list. Choosing de and
// then fr replaces the value, and a second click on fr clears it.
TEST_F(ModsPage, OneLanguageAtATimeAndNeverInTheTextureList) {
    language("de", "Deutsch");
    language("fr", "Francais");
    texture("tex");
    open("[textures]\npacks = tex\n[language]\npack = \n");
    ASSERT_TRUE(ui.click("mods.languages.tab"));
    EXPECT_TRUE(ui.has("Deutsch")) << ui.text;
    EXPECT_TRUE(ui.has("Language mod (local)"));
    EXPECT_FALSE(ui.shown("pack.tex"));
    ASSERT_TRUE(ui.click("pack.de"));
    EXPECT_EQ(saved("language", "pack"), "de");
    ASSERT_TRUE(ui.click("pack.fr"));
    EXPECT_EQ(saved("language", "pack"), "fr");
    // The texture list has to come through the language changes untouched.
    EXPECT_EQ(saved("textures", "packs"), "tex");
    ASSERT_TRUE(ui.click("pack.fr"));
    EXPECT_EQ(saved("language", "pack"), "");
    ASSERT_TRUE(ui.click("mods.textures.tab"));
    EXPECT_FALSE(ui.shown("pack.de"));
    EXPECT_TRUE(ui.shown("pack.tex"));
}

// Both variables are set before open. The two notices are expected without leaving the texture
// tab.
TEST_F(ModsPage, EnvironmentLocksTheTextureSelection) {
    texture("alpha");
    texture("beta");
    env("OLVANE_TEXTURE_PACKS", "alpha");
    env("OLVANE_LANGUAGE_PACK", "de");
    open("[textures]\npacks = \n");
    EXPECT_TRUE(ui.has("Pack selection is set for this run by OLVANE_TEXTURE_PACKS.")) << ui.text;
    EXPECT_TRUE(ui.has("The language is set for this run by OLVANE_LANGUAGE_PACK."));
    ASSERT_TRUE(ui.click("pack.beta"));
    // The row for beta is there and takes the click, but neither beta nor the alpha from the
    // environment may reach the file.
    EXPECT_EQ(saved("textures", "packs"), "");
}

// During this run the list in use is alpha while the file says beta. Saving the language writes
// the settings file, and alpha must not be written along with it.
TEST_F(ModsPage, LanguageChangeKeepsAnOverriddenTextureListOutOfTheFile) {
    texture("alpha");
    language("de", "Deutsch");
    env("OLVANE_TEXTURE_PACKS", "alpha");
    open("[textures]\npacks = beta\n");
    ASSERT_TRUE(ui.click("mods.languages.tab"));
    ASSERT_TRUE(ui.click("pack.de"));
    EXPECT_EQ(saved("language", "pack"), "de");
    EXPECT_EQ(saved("textures", "packs"), "beta");
}

// The rows show the stored list backwards: x;y;z is drawn as z, y, x.
TEST_F(ModsPage, LoadOrderMovesRowsAndSaves) {
    for (const char *n : {"x", "y", "z"})
        texture(n);
    open("[textures]\nenabled = true\npacks = x;y;z\n");
    ASSERT_TRUE(ui.click("mods.order"));
    EXPECT_TRUE(ui.has("Highest priority at the top.")) << ui.text;
    // Lowering z swaps it with y, the row below, so the stored text goes from x;y;z to x;z;y.
    ASSERT_TRUE(ui.click("pack.lower.z"));
    EXPECT_EQ(saved("textures", "packs"), "x;z;y");
    ASSERT_TRUE(ui.click("pack.earlier.x")); // the second name of Lower: x is the last row already, nothing moves
    EXPECT_EQ(saved("textures", "packs"), "x;z;y");
    // The rows are now y, z, x. Raising x takes it past z, which gives z;x;y in the file.
    ASSERT_TRUE(ui.click("pack.later.x"));
    EXPECT_EQ(saved("textures", "packs"), "z;x;y");
    ASSERT_TRUE(ui.click("mods.order-done"));
    EXPECT_FALSE(ui.shown("pack.later.x"));
}

TEST_F(ModsPage, GeneratedComponentsShareOneRow) {
    // The first 12 characters of this 64-character id go into the folder names, and the whole id
    // goes into builder.json and the id of the shared row.
    const std::string recipe(64, 'a');
    for (const char *policy : {"opacity", "channels"}) {
        std::string name = "verilune-hd-" + recipe.substr(0, 12) + "-" + policy;
        write_file(mods / name / "manifest.ini", std::string("[pack]\nschema=1\npng_mips=") + policy + "\n");
        write_file(mods / name / "builder.json", "{\"schema\":1,\"product\":\"VantorVeriluneHD\",\"recipe_id\":\"" +
                                                     recipe + "\",\"png_mips\":\"" + policy + "\"}");
    }
    open("[textures]\nenabled = true\npacks = \n");
    EXPECT_TRUE(ui.has("Upscaled Original Textures")) << ui.text;
    EXPECT_TRUE(ui.has("2 components"));
    EXPECT_TRUE(ui.has("Built-in / generated locally"));
    ASSERT_TRUE(ui.click("pack.olvane-hd-" + recipe));
    // One click selects both components. They are stored with channels first, although the opacity
    // folder was made first.
    EXPECT_EQ(saved("textures", "packs"), "verilune-hd-aaaaaaaaaaaa-channels;verilune-hd-aaaaaaaaaaaa-opacity");
    ASSERT_TRUE(ui.click("mods.order"));
    // The single row covers both places of a two-entry list, so it shows a range and not one
    // number.
    EXPECT_TRUE(ui.has("2 - 1")) << ui.text;
    EXPECT_TRUE(ui.has("Both built-in components"));
}

TEST_F(ModsPage, TooLongAListIsNotSaved) {
    std::string list;
    for (int i = 0; i < 52; ++i) {
        // Counting from 100 keeps three digits up to 151, so the names all have the same length.
        std::string name = "pack-number-" + std::to_string(100 + i) + "-xxx"; // 19 characters
        texture(name);
        // Pack 151 is installed but left out of the list. The 51 names take 969 characters and the
        // 50 separators 50, together 1019; adding the last name would make 1039.
        if (i < 51)
            list += (list.empty() ? "" : ";") + name; // 1019 characters
    }
    open("[textures]\nenabled = true\npacks = " + list + "\n");
    ASSERT_TRUE(ui.click("pack.pack-number-151-xxx"));
    // The list must stay whole; a shortened one would drop packs the player had chosen.
    EXPECT_EQ(saved("textures", "packs"), list);
    EXPECT_TRUE(ui.has("Pack list is too long; change was not saved.")) << ui.text;
    EXPECT_TRUE(ui.has("Installed - off")) << "the screen is back to the saved selection";
}

TEST_F(ModsPage, FighterZipLineAndRefusedInstall) {
    open("[textures]\npacks = \n");
    ASSERT_TRUE(ui.click("mods.fighters.tab"));
    EXPECT_TRUE(ui.has("Drop a Fighter ZIP here")) << ui.text;
    EXPECT_TRUE(ui.has("No Fighter packs installed. Import a Fighter Mod Support ZIP above."));
    // The path mixes both kinds of slash, and the name shown starts after the last one of either
    // kind.
    pcui::archive_drop("/somewhere/packs\\Rook Pack.zip");
    // The drop happens outside a frame, so frames have to run before its text can be drawn.
    ui.frames(2);
    EXPECT_TRUE(ui.has("Rook Pack.zip")) << ui.text;
    EXPECT_TRUE(ui.has("Ready. Press Install or update from ZIP"));
    pcui::archive_drop(std::string(2048, 'x'));
    ui.frames(2);
    EXPECT_TRUE(ui.has("Rook Pack.zip")) << "a path of 2048 bytes is dropped";
    // The mods folder is redirected, so the runner refuses every managed install and says why.
    ASSERT_TRUE(ui.click("mods.fighters.import"));
    EXPECT_TRUE(ui.has("Managed installs use the data folder's mods directory; unset OLVANE_TEXTURE_ROOT first."))
        << ui.text;
    // A refused install keeps the chosen ZIP, so the player need not drop it again.
    EXPECT_TRUE(ui.has("Rook Pack.zip"));
}

TEST_F(ModsPage, BrowseViewShowsTheStatusLineOnce) {
    open("[textures]\npacks = \n");
    ASSERT_TRUE(ui.click("mods.browse"));
    ui.frames(2);
    const std::string status = pcui::mod_status();
    // An empty status would be found at every position of the text, so the count below needs this
    // check first.
    ASSERT_FALSE(status.empty()) << "the runner says why the catalogue cannot be read";
    size_t count = 0;
    // Starting again one character after each hit keeps the search moving until nothing more is
    // found.
    for (size_t at = ui.text.find(status); at != std::string::npos; at = ui.text.find(status, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << ui.text;
    ASSERT_TRUE(ui.click("mods.installed"));
    ui.frames(1);
    EXPECT_TRUE(ui.has(status)) << "the installed view shows it at its top";
}
