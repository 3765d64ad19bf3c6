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
#include "test_support.h"

namespace fs = std::filesystem;
using olvane_test::write_file;

namespace {

// Tall enough that the whole page is inside the visible region, so every text is drawn and captured.
constexpr float k_width = 1200, k_height = 3200;

std::string file_value(const fs::path &file, const std::string &section, const std::string &key) {
    std::string text = olvane_test::read_file(file);
    std::string current;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') current = line;
        else if (current == "[" + section + "]" && line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
    }
    return "<none>";
}

struct ModsPage : ::testing::Test {
    olvane_test::TempDir dir;
    fs::path settings = dir / "settings.ini";
    fs::path mods = dir / "mods";
    std::string drawn; // the texts of the last frame
    std::vector<std::string> env_names;

    void env(const char *name, const std::string &value) {
        app::os::set_env(name, value);
        env_names.push_back(name);
    }
    // The settings file as a player left it, then the screen opened on the Mods page.
    void open(const std::string &ini) {
        write_file(settings, ini);
        env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit"); // targets are recorded only in scripted runs
        env("VANTOR_DATA", dir.path.u8string());
        env("OLVANE_TEXTURE_ROOT", mods.u8string());
        pc_settings_open(settings.u8string().c_str());
        ui_lock();
        ui_context_begin(nullptr);
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_HasGamepad;
        ui_unlock();
        frames(3);
        if (shown("Back")) click("Back");
        click("Mods");
        click("mods.textures.tab");
        click("mods.installed");
    }
    void TearDown() override {
        ui_lock();
        ui_context_end();
        ui_unlock();
        pc_settings_open("");
        for (const std::string &n : env_names) app::os::unset_env(n.c_str());
    }

    void frame() {
        ui_lock();
        ui_sdl_frame(k_width, k_height, 1);
        ImGui::NewFrame();
        ImGui::LogToBuffer(0); // depth 0: logging must not open tree nodes by itself
        ui_draw(UI_LAUNCHER, 0, 0, k_width, k_height);
        drawn = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        GImGui->LogBuffer.clear();
        ImGui::Render();
        ui_unlock();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool shown(const std::string &target) {
        float x, y;
        ui_lock();
        bool found = ui_test_target(target.c_str(), &x, &y);
        ui_unlock();
        return found;
    }
    bool says(const std::string &text) const { return drawn.find(text) != std::string::npos; }
    void with_io(const std::function<void(ImGuiIO &)> &feed) {
        ui_lock();
        feed(ImGui::GetIO());
        ui_unlock();
    }
    void click(const std::string &target) {
        float x = 0, y = 0;
        bool found = false;
        for (int tries = 0; tries < 3 && !found; ++tries) {
            ui_lock();
            found = ui_test_target(target.c_str(), &x, &y);
            ui_unlock();
            if (!found) frame();
        }
        ASSERT_TRUE(found) << target;
        with_io([&](ImGuiIO &io) { io.AddMousePosEvent(x, y); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, true); });
        frame();
        with_io([](ImGuiIO &io) { io.AddMouseButtonEvent(0, false); });
        frames(3);
    }
    void texture(const std::string &name) const { write_file(mods / name / "manifest.ini", "[pack]\nschema=1\n"); }
    void language(const std::string &name, const std::string &title) const {
        write_file(mods / name / "language.ini", "[language]\nschema=1\nname=" + title + "\n");
    }
    std::string saved(const char *section, const char *key) const { return file_value(settings, section, key); }
};

} // namespace

TEST_F(ModsPage, NothingInstalledAndNothingChosen) {
    open("[textures]\npacks = \n");
    EXPECT_TRUE(says("No local packs found. Setup can generate Upscaled Original Textures from your own dump."))
        << drawn;
    EXPECT_FALSE(shown("mods.unavailable"));
    EXPECT_TRUE(shown("mods.setup-hd"));
    EXPECT_TRUE(shown("mods.order"));
}

TEST_F(ModsPage, LegacyDefaultIsOnlyAnUnavailableSelection) {
    open(""); // the default list names "verilune-hd"
    EXPECT_FALSE(says("No local packs found"));
    EXPECT_FALSE(shown("pack.verilune-hd")) << "the header starts closed";
    click("mods.unavailable");
    EXPECT_TRUE(says("Legacy default name. The generated Upscaled Original Textures components appear together"))
        << drawn;
    click("pack.verilune-hd");
    EXPECT_EQ(saved("textures", "packs"), "");
    EXPECT_TRUE(says("Selections saved for next launch. Higher priority overrides lower priority."));
}

TEST_F(ModsPage, SwitchingATexturePackOnSavesItAndTurnsTexturesOn) {
    texture("alpha");
    texture("beta");
    write_file(mods / "broken" / "manifest.ini", "[pack]\nschema=2\n");
    open("[textures]\nenabled = false\npacks = beta\n");
    EXPECT_TRUE(says("Texture mods are globally off. Enable a mod below to turn them on.")) << drawn;
    EXPECT_TRUE(says("Globally off"));
    EXPECT_TRUE(says("Unsupported manifest schema (expected 1)"));
    EXPECT_TRUE(says("Needs attention"));

    click("pack.alpha");
    EXPECT_EQ(saved("textures", "packs"), "beta;alpha");
    EXPECT_EQ(saved("textures", "enabled"), "true");
    EXPECT_TRUE(says("On next launch"));
    EXPECT_FALSE(says("Texture mods are globally off"));

    click("pack.broken"); // not valid and not selected: its box is disabled
    EXPECT_EQ(saved("textures", "packs"), "beta;alpha");
    click("pack.beta");
    EXPECT_EQ(saved("textures", "packs"), "alpha");
}

TEST_F(ModsPage, OneLanguageAtATimeAndNeverInTheTextureList) {
    language("de", "Deutsch");
    language("fr", "Francais");
    texture("tex");
    open("[textures]\npacks = tex\n[language]\npack = \n");
    click("mods.languages.tab");
    EXPECT_TRUE(says("Deutsch")) << drawn;
    EXPECT_TRUE(says("Language mod (local)"));
    EXPECT_FALSE(shown("pack.tex"));
    click("pack.de");
    EXPECT_EQ(saved("language", "pack"), "de");
    click("pack.fr");
    EXPECT_EQ(saved("language", "pack"), "fr");
    EXPECT_EQ(saved("textures", "packs"), "tex");
    click("pack.fr");
    EXPECT_EQ(saved("language", "pack"), "");
    click("mods.textures.tab");
    EXPECT_FALSE(shown("pack.de"));
    EXPECT_TRUE(shown("pack.tex"));
}

TEST_F(ModsPage, EnvironmentLocksTheTextureSelection) {
    texture("alpha");
    texture("beta");
    env("OLVANE_TEXTURE_PACKS", "alpha");
    env("OLVANE_LANGUAGE_PACK", "de");
    open("[textures]\npacks = \n");
    EXPECT_TRUE(says("Pack selection is set for this run by OLVANE_TEXTURE_PACKS.")) << drawn;
    EXPECT_TRUE(says("The language is set for this run by OLVANE_LANGUAGE_PACK."));
    click("pack.beta");
    EXPECT_EQ(saved("textures", "packs"), "");
}

TEST_F(ModsPage, LanguageChangeKeepsAnOverriddenTextureListOutOfTheFile) {
    texture("alpha");
    language("de", "Deutsch");
    env("OLVANE_TEXTURE_PACKS", "alpha");
    open("[textures]\npacks = beta\n");
    click("mods.languages.tab");
    click("pack.de");
    EXPECT_EQ(saved("language", "pack"), "de");
    EXPECT_EQ(saved("textures", "packs"), "beta");
}

TEST_F(ModsPage, LoadOrderMovesRowsAndSaves) {
    for (const char *n : {"x", "y", "z"}) texture(n);
    open("[textures]\nenabled = true\npacks = x;y;z\n");
    click("mods.order");
    EXPECT_TRUE(says("Highest priority at the top.")) << drawn;
    click("pack.lower.z");
    EXPECT_EQ(saved("textures", "packs"), "x;z;y");
    click("pack.earlier.x"); // the second name of Lower: x is the last row already, nothing moves
    EXPECT_EQ(saved("textures", "packs"), "x;z;y");
    click("pack.later.x");
    EXPECT_EQ(saved("textures", "packs"), "z;x;y");
    click("mods.order-done");
    EXPECT_FALSE(shown("pack.later.x"));
}

TEST_F(ModsPage, GeneratedComponentsShareOneRow) {
    const std::string recipe(64, 'a');
    for (const char *policy : {"opacity", "channels"}) {
        std::string name = "verilune-hd-" + recipe.substr(0, 12) + "-" + policy;
        write_file(mods / name / "manifest.ini", std::string("[pack]\nschema=1\npng_mips=") + policy + "\n");
        write_file(mods / name / "builder.json", "{\"schema\":1,\"product\":\"VantorVeriluneHD\",\"recipe_id\":\"" +
                                                      recipe + "\",\"png_mips\":\"" + policy + "\"}");
    }
    open("[textures]\nenabled = true\npacks = \n");
    EXPECT_TRUE(says("Upscaled Original Textures")) << drawn;
    EXPECT_TRUE(says("2 components"));
    EXPECT_TRUE(says("Built-in / generated locally"));
    click("pack.olvane-hd-" + recipe);
    EXPECT_EQ(saved("textures", "packs"),
              "verilune-hd-aaaaaaaaaaaa-channels;verilune-hd-aaaaaaaaaaaa-opacity");
    click("mods.order");
    EXPECT_TRUE(says("2 - 1")) << drawn;
    EXPECT_TRUE(says("Both built-in components"));
}

TEST_F(ModsPage, TooLongAListIsNotSaved) {
    std::string list;
    for (int i = 0; i < 52; ++i) {
        std::string name = "pack-number-" + std::to_string(100 + i) + "-xxx"; // 19 characters
        texture(name);
        if (i < 51) list += (list.empty() ? "" : ";") + name; // 1019 characters
    }
    open("[textures]\nenabled = true\npacks = " + list + "\n");
    click("pack.pack-number-151-xxx");
    EXPECT_EQ(saved("textures", "packs"), list);
    EXPECT_TRUE(says("Pack list is too long; change was not saved.")) << drawn;
    EXPECT_TRUE(says("Installed - off")) << "the screen is back to the saved selection";
}

TEST_F(ModsPage, FighterZipLineAndRefusedInstall) {
    open("[textures]\npacks = \n");
    click("mods.fighters.tab");
    EXPECT_TRUE(says("Drop a Fighter ZIP here")) << drawn;
    EXPECT_TRUE(says("No Fighter packs installed. Import a Fighter Mod Support ZIP above."));
    pcui::archive_drop("/somewhere/packs\\Rook Pack.zip");
    frames(2);
    EXPECT_TRUE(says("Rook Pack.zip")) << drawn;
    EXPECT_TRUE(says("Ready. Press Install or update from ZIP"));
    pcui::archive_drop(std::string(2048, 'x'));
    frames(2);
    EXPECT_TRUE(says("Rook Pack.zip")) << "a path of 2048 bytes is dropped";
    // The mods folder is redirected, so the runner refuses every managed install and says why.
    click("mods.fighters.import");
    EXPECT_TRUE(says("Managed installs use the data folder's mods directory; unset OLVANE_TEXTURE_ROOT first."))
        << drawn;
    EXPECT_TRUE(says("Rook Pack.zip"));
}
