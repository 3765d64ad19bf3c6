// Scripted runs of the real program on a fixture install: Home, the settings screen's footer and PLAY as a player
// would drive them, checked through settings.ini, the session log, the stand-in game's report and BMP shots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_os.h"
#include "env_scope.h"
#include "ini_text.h"
#include "json_values.h"
#include "test_support.h"
#include "text_count.h"

namespace fs = std::filesystem;
using env_test::ScopedEnv;
using ini_test::ini_value;
using olvane_test::read_file;
using olvane_test::write_file;
using text_test::count_of;

namespace {

// ---- Fixture install
// --------------------------------------------------------------------------------------------------

std::string json_string(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

struct Install {
    olvane_test::TempDir dir;
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path source = dir / "game";
    fs::path logs = dir / "logs";
    fs::path shots = dir / "shots";

    Install() {
        for (const fs::path &p : {root, data, source, logs, shots, dir / "user"})
            fs::create_directories(p);
        write_file(root / "installed.json",
                   "{\"data\": " + json_string(data.u8string()) + ", \"source\": " + json_string(source.u8string()) +
                       ", \"executable\": " + json_string(olvane_test::standin_path().u8string()) +
                       ", \"version\": \"2.4.0\"}");
    }
    fs::path settings() const { return data / "settings.ini"; }
    std::string shot(const std::string &name) const { return (shots / (name + ".bmp")).u8string(); }

    // The session log's tagged lines (standard error), all runs of this install together.
    std::string log() const {
        std::string all;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(logs, ec))
            if (entry.path().u8string().size() > 8 && entry.path().extension() == ".err")
                all += read_file(entry.path());
        return all;
    }
};

struct Started {
    app::os::Process process;
    ScopedEnv env;
};

void prepare(ScopedEnv &env, const Install &in, const std::string &script) {
    env.set("VANTOR_INSTALL_DIR", in.root.u8string());
    env.set("VANTOR_APP_USER_BASE", (in.dir / "user").u8string());
    env.set("VANTOR_LOG_DIR", in.logs.u8string());
    env.set("OLVANE_APP_NO_DIALOG", "1");
    env.set("OLVANE_INPUT_HOST", "0");
    env.set("OLVANE_LAUNCHER_SCRIPT", script);
    env.set("OLVANE_STANDIN_REPORT", (in.dir / "report.json").u8string());
    // The X, GL and D-Bus client libraries keep allocations to the end of a sanitized run; the pages' own code is
    // checked in process by the screen test.
    env.set("ASAN_OPTIONS", "detect_leaks=0");
}

// Every case opens a window: it needs a display (scripts/test gives one through xvfb-run).
struct Display : ::testing::Test {
    void SetUp() override {
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    }
};

// Runs the program with --launcher and the script; the exit code.
int run_app(const Install &in, const std::string &script,
            const std::vector<std::pair<const char *, std::string>> &extra = {}) {
    ScopedEnv env;
    prepare(env, in, script);
    for (const auto &e : extra)
        env.set(e.first, e.second);
    app::os::Process process;
    std::string error;
    if (!app::os::start({olvane_test::app_path().u8string(), "--launcher"}, nullptr, &process, &error)) {
        ADD_FAILURE() << "cannot start the program: " << error;
        return -1;
    }
    return app::os::wait(process);
}

bool wait_for_file(const fs::path &path, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(path, ec)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let the writer finish
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// ---- BMP shots
// --------------------------------------------------------------------------------------------------------

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // top row first
};

uint32_t le(const std::string &b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

Picture read_bmp(const std::string &path) {
    Picture p;
    std::string b = read_file(fs::u8path(path));
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return p;
    uint32_t offset = le(b, 10, 4);
    int32_t w = static_cast<int32_t>(le(b, 18, 4));
    int32_t h = static_cast<int32_t>(le(b, 22, 4));
    int bpp = static_cast<int>(le(b, 28, 2));
    if (w <= 0 || h == 0 || (bpp != 24 && bpp != 32))
        return p;
    bool bottom_up = h > 0;
    int rows = bottom_up ? h : -h;
    size_t stride = ((static_cast<size_t>(w) * bpp / 8) + 3) & ~size_t(3);
    if (b.size() < offset + stride * rows)
        return p;
    p.width = w;
    p.height = rows;
    p.rgb.resize(static_cast<size_t>(w) * rows * 3);
    for (int y = 0; y < rows; ++y) {
        size_t src_row = offset + stride * (bottom_up ? rows - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            size_t s = src_row + static_cast<size_t>(x) * (bpp / 8);
            size_t d = (static_cast<size_t>(y) * w + x) * 3;
            p.rgb[d] = static_cast<uint8_t>(b[s + 2]);
            p.rgb[d + 1] = static_cast<uint8_t>(b[s + 1]);
            p.rgb[d + 2] = static_cast<uint8_t>(b[s]);
        }
    }
    return p;
}

// Pixels within `tolerance` of the colour inside rows [y0, y1).
int pixels_near(const Picture &p, int r, int g, int b, int y0, int y1, int tolerance = 8) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t *c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            if (std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance)
                ++n;
        }
    return n;
}

// PLAY's gold rows, its left edge and the rows of Quit's face beside it, at the bottom of a shot.
struct FooterButtons {
    int play_rows = 0;
    int play_top = -1;
    int play_bottom = -1;
    int quit_rows = 0;
};

bool near(const uint8_t *c, int r, int g, int b) {
    return std::abs(c[0] - r) <= 4 && std::abs(c[1] - g) <= 4 && std::abs(c[2] - b) <= 4;
}

FooterButtons footer_buttons(const Picture &p) {
    FooterButtons f;
    int left = p.width, top = -1;
    for (int y = p.height - 1; y >= 0; --y) {
        int gold = 0, first = p.width;
        for (int x = 0; x < p.width; ++x)
            if (near(&p.rgb[(static_cast<size_t>(y) * p.width + x) * 3], 214, 173, 82)) {
                ++gold;
                first = std::min(first, x);
            }
        if (gold >= 40) {
            if (f.play_bottom < 0)
                f.play_bottom = y;
            top = y;
            left = std::min(left, first);
            ++f.play_rows;
        } else if (f.play_bottom >= 0) {
            break; // the lowest gold block is PLAY
        }
    }
    f.play_top = top;
    for (int y = std::max(0, top - 4); top >= 0 && y <= f.play_bottom; ++y) {
        int face = 0;
        for (int x = 0; x < left; ++x)
            if (near(&p.rgb[(static_cast<size_t>(y) * p.width + x) * 3], 48, 43, 37))
                ++face;
        if (face >= 10)
            ++f.quit_rows;
    }
    return f;
}

} // namespace

using LauncherHome = Display;
using LauncherFooter = Display;
using LauncherPlay = Display;
using LauncherSettings = Display;

// ---- Home
// ---------------------------------------------------------------------------------------------------------------

TEST_F(LauncherHome, LastErrorShownThenDismissedForGood) {
    Install in;
    write_file(in.data / "last-error.txt", "Fatal: the arena would not load.\r\n\r\n");
    int code = run_app(in, "0:shot:" + in.shot("error") + ";1200:ui:Dismiss error;2200:shot:" + in.shot("dismissed") +
                               ";2600:quit");
    EXPECT_EQ(code, 0);
    std::string log = in.log();
    EXPECT_EQ(count_of(log, "[UI] launcher closed: quit"), 1u) << log;
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_FALSE(fs::exists(in.data / "last-error.txt"));

    // The warning line is drawn in its red; after Dismiss nothing of that red is left.
    Picture before = read_bmp(in.shot("error"));
    Picture after = read_bmp(in.shot("dismissed"));
    ASSERT_EQ(before.width, 1100);
    ASSERT_EQ(before.height, 720);
    EXPECT_GT(pixels_near(before, 255, 128, 115, 0, before.height), 30);
    EXPECT_EQ(pixels_near(after, 255, 128, 115, 0, after.height), 0);

    // A second start shows nothing: the file is gone.
    run_app(in, "0:uiopt:Dismiss error;1500:quit");
    EXPECT_EQ(count_of(in.log(), "script target missing"), 0u);
}

TEST_F(LauncherHome, QuickFieldIsSavedAtOnce) {
    Install in;
    int code = run_app(in, "0:ui:display.fullscreen;700:ui:display.fullscreen.on;1400:ui:display.render_scale;"
                           "2100:ui:display.render_scale.3;2800:quit");
    EXPECT_EQ(code, 0);
    std::string settings = read_file(in.settings());
    EXPECT_EQ(ini_value(settings, "display", "fullscreen"), "true");
    EXPECT_EQ(ini_value(settings, "display", "render_scale"), "3");
    EXPECT_EQ(count_of(in.log(), "script target missing"), 0u) << in.log();
}

TEST_F(LauncherHome, EnvironmentOverrideLocksItsField) {
    Install in;
    int code = run_app(in, "0:ui:display.render_scale;700:ui:display.render_scale.1;3500:quit",
                       {{"OLVANE_RENDER_SCALE", "3"}});
    EXPECT_EQ(code, 0);
    // The disabled combo never opens, so its items never show; the override is not written to the file.
    EXPECT_EQ(count_of(in.log(), "[UI] script target missing: display.render_scale.1"), 1u) << in.log();
    EXPECT_EQ(ini_value(read_file(in.settings()), "display", "render_scale"), "2");
}

TEST_F(LauncherHome, ExperienceModalAppliesPreset) {
    Install in;
    write_file(in.settings(), "[textures]\nenabled = true\n");
    int code = run_app(in, "0:ui:experience.change;700:ui:experience.original;1400:ui:experience.apply;2200:quit");
    EXPECT_EQ(code, 0);
    std::string settings = read_file(in.settings());
    EXPECT_EQ(ini_value(settings, "display", "aspect"), "4:3");
    EXPECT_EQ(ini_value(settings, "display", "render_scale"), "1");
    EXPECT_EQ(ini_value(settings, "display", "anisotropy"), "off");
    EXPECT_EQ(ini_value(settings, "textures", "enabled"), "false"); // Original turns texture mods off
    EXPECT_EQ(count_of(in.log(), "script target missing"), 0u) << in.log();
}

TEST_F(LauncherHome, ExperienceBlockedByOverrideChangesNothing) {
    Install in;
    int code = run_app(in,
                       "0:ui:experience.change;700:ui:experience.original;1400:ui:experience.apply;"
                       "2100:ui:experience.cancel;2800:quit",
                       {{"OLVANE_ASPECT", "16:9"}});
    EXPECT_EQ(code, 0);
    std::string settings = read_file(in.settings());
    EXPECT_EQ(ini_value(settings, "display", "render_scale"), "2");
    EXPECT_EQ(ini_value(settings, "display", "aspect"), "widescreen (auto)");
    // Cancel was there to press: the modal stayed open after the refused Apply.
    EXPECT_EQ(count_of(in.log(), "script target missing"), 0u) << in.log();
}

// ---- Footer
// ---------------------------------------------------------------------------------------------------------------

TEST_F(LauncherFooter, RestartListReplacesTheIdleLine) {
    Install in;
    run_app(in, "0:shot:" + in.shot("idle") + ";700:ui:display.render_scale;1400:ui:display.render_scale.3;2200:shot:" +
                    in.shot("restart") + ";2600:quit");
    Picture idle = read_bmp(in.shot("idle"));
    Picture restart = read_bmp(in.shot("restart"));
    ASSERT_EQ(idle.height, 720);
    ASSERT_EQ(restart.height, 720);
    // The status line above the buttons: the idle words in the disabled colour, the restart list in the text colour
    // (whose smoothed edges pass through the disabled colour now and then).
    int top = footer_buttons(idle).play_top;
    ASSERT_GT(top, 100);
    ASSERT_EQ(footer_buttons(restart).play_top, top);
    int y0 = top - 30, y1 = top - 4;
    EXPECT_GT(pixels_near(idle, 192, 183, 166, y0, y1, 4), 20);
    EXPECT_LT(pixels_near(idle, 233, 223, 200, y0, y1, 4), 5);
    EXPECT_GT(pixels_near(restart, 233, 223, 200, y0, y1, 4), 20);
    EXPECT_LT(pixels_near(restart, 192, 183, 166, y0, y1, 4) * 2, pixels_near(idle, 192, 183, 166, y0, y1, 4));
}

// However long the restart list grows, Quit and PLAY keep their whole height inside the window: the list is cut.
TEST_F(LauncherFooter, LongRestartListNeverPushesTheButtonsOut) {
    // Every song setting: the two switches (combos where the window is narrow for the face) and the five fields.
    const std::string songs =
        "3000:ui:Songs;3700:uiwait:songs.restored;4200:uiopt:songs.restored.off;"
        "4700:ui:songs.custom;5200:uiopt:songs.custom.off;5700:uiwait:songs.folders;6200:text:/more;"
        "6700:uiwait:songs.skip_pad;7200:text:+a;7700:uiwait:songs.restart_pad;8200:text:+a;"
        "8700:uiwait:songs.skip_key;9200:text:1;9700:uiwait:songs.restart_key;10200:text:1;"
        "10700:uiwait:songs.folders;";
    // Many startup settings off their defaults: resetting them all lists every one.
    const std::string changed = "[textures]\nenabled = true\ncache_mb = 100\ndump = true\ndump_limit = 5\n"
                                "[display]\nrender_scale = 4\ngamma = false\nwidescreen_fov_cap = 100\n"
                                "[input]\nplayers = 2\n[debug]\nrecord = true\nmark_key = F1\nrecord_fps = 5\n"
                                "record_seconds = 10\nrecord_audio = false\nrecord_game_state = false\n"
                                "hang_seconds = 0\nkeep_sessions = 3\nrecord_guest_ram = true\nunlock_all = true\n"
                                "skip_intro = true\n[songs]\nrestored = false\ncustom = false\nfolders = /x\n"
                                "skip_key = F1\nrestart_key = F2\n";
    struct Case {
        const char *name;
        std::string settings;
        std::string steps;
        bool no_fonts; // a desktop without fonts: the built-in font
    } cases[] = {
        // Original also turns the texture mods off.
        {"Original and every song setting at 640x600", "[textures]\nenabled = true\n",
         "500:resize:640:600;1000:ui:experience.change;1700:ui:experience.original;2400:ui:experience.apply;" + songs,
         false},
        {"the same in the built-in font", "[textures]\nenabled = true\n",
         "500:resize:640:600;1000:ui:experience.change;1700:ui:experience.original;2400:ui:experience.apply;" + songs,
         true},
        {"every setting reset at 640x610", changed,
         "500:resize:640:610;1000:ui:Help;2000:uiwait:help.reset_all;3000:ui:help.reset_all.confirm;", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Install in;
        if (!c.settings.empty())
            write_file(in.settings(), c.settings);
        std::vector<std::pair<const char *, std::string>> fonts;
        if (c.no_fonts) {
            write_file(in.dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
            fonts.push_back({"FONTCONFIG_FILE", (in.dir / "fonts.conf").u8string()});
        }
        // The first shot is the unchanged Home at the first size, the buttons whole; the pointer leaves them alone.
        run_app(in,
                "100:move:1:1;300:shot:" + in.shot("whole") + ";" + c.steps +
                    "12000:move:1:1;12500:shot:" + in.shot("long") + ";13000:quit",
                fonts);
        std::string log = in.log();
        EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
        Picture whole = read_bmp(in.shot("whole"));
        Picture cut = read_bmp(in.shot("long"));
        ASSERT_EQ(whole.height, 720);
        ASSERT_GT(cut.height, 0);
        ASSERT_LT(cut.height, 720);
        FooterButtons expected = footer_buttons(whole), seen = footer_buttons(cut);
        ASSERT_GT(expected.play_rows, 30);
        ASSERT_GT(expected.quit_rows, 20);
        EXPECT_EQ(seen.play_rows, expected.play_rows);
        EXPECT_EQ(seen.quit_rows, expected.quit_rows);
        // Below PLAY there is still window padding: the button is not cut at the edge.
        EXPECT_LE(seen.play_bottom, cut.height - 8);
    }
}

TEST_F(LauncherFooter, FailedSaveOffersRetryUntilItWorks) {
    Install in;
    run_app(in, "0:quit"); // a first start writes the complete file
    ASSERT_TRUE(fs::exists(in.settings()));
    fs::create_directories(in.data / "settings.ini.tmp"); // the temporary file cannot be made

    ScopedEnv env;
    prepare(env, in,
            "0:ui:display.fullscreen;700:ui:display.fullscreen.on;1500:shot:" + in.shot("failed") +
                ";6000:ui:Retry save;7000:quit");
    app::os::Process process;
    std::string error;
    ASSERT_TRUE(app::os::start({olvane_test::app_path().u8string(), "--launcher"}, nullptr, &process, &error)) << error;
    bool shot = wait_for_file(fs::u8path(in.shot("failed")), 60);
    EXPECT_EQ(ini_value(read_file(in.settings()), "display", "fullscreen"), "false");
    fs::remove(in.data / "settings.ini.tmp");
    int code = app::os::wait(process);
    ASSERT_TRUE(shot);
    EXPECT_EQ(code, 0);
    // "Retry save" is drawn only while the footer says "Could not save settings.".
    std::string log = in.log();
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_GE(count_of(log, "[SETTINGS] could not write"), 1u) << log;
    EXPECT_EQ(ini_value(read_file(in.settings()), "display", "fullscreen"), "true");
}

// ---- PLAY
// ---------------------------------------------------------------------------------------------------------------

// PLAY closes the window first, then the game runs with --no-launcher and its exit code is the app's. The late quit
// ends a run whose PLAY did not close the window.
TEST_F(LauncherPlay, StartsTheGameAndPassesItsExitCode) {
    Install in;
    int code = run_app(in, "0:ui:Play;10000:quit", {{"OLVANE_STANDIN_EXIT", "7"}});
    EXPECT_EQ(code, 7);
    ASSERT_TRUE(fs::exists(in.dir / "report.json")) << in.log();
    auto report = app::json_values(read_file(in.dir / "report.json"));
    EXPECT_EQ(report["argc"], "2");
    EXPECT_EQ(report["arg1"], "--no-launcher");
    std::string log = in.log();
    EXPECT_EQ(count_of(log, "[UI] launcher closed: play"), 1u) << log;
    EXPECT_EQ(count_of(log, "[UI] launcher closed: quit"), 0u) << log;
    ASSERT_NE(log.find("[APP] starting "), std::string::npos) << log;
    EXPECT_LT(log.find("[UI] launcher closed: play"), log.find("[APP] starting ")) << log;
}

TEST_F(LauncherPlay, HeldBackWhileModRecoveryIsNeeded) {
    Install in;
    write_file(in.data / "mod-manager" / "journal.json", "{}");
    int code = run_app(in, "0:ui:Play;1500:ui:Play;2500:quit");
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(fs::exists(in.dir / "report.json")); // the game never started
    std::string log = in.log();
    EXPECT_EQ(count_of(log, "[UI] launcher closed: quit"), 1u) << log;
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log; // Play stayed on the page, held back
}

// ---- Settings pages
// -------------------------------------------------------------------------------------------------------

// The game reads settings.ini next: a field still being typed in is saved however the window ends.
TEST_F(LauncherSettings, TextFieldBeingEditedIsSavedWhenTheWindowEnds) {
    const std::string edit = "0:ui:Songs;1000:uiwait:songs.folders;1800:text:/music/more;";
    struct Case {
        const char *end;
        int code;
        const char *closed;
    } cases[] = {{"2400:quit", 0, "[UI] launcher closed: quit"}, {"2400:play", 0, "[UI] launcher closed: play"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        Install in;
        EXPECT_EQ(run_app(in, edit + c.end), c.code);
        std::string log = in.log();
        EXPECT_EQ(count_of(log, c.closed), 1u) << log;
        EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
        EXPECT_EQ(ini_value(read_file(in.settings()), "songs", "folders"), "/music/more");
    }
}

TEST_F(LauncherSettings, NarrowWindowUsesTheCategoryCombo) {
    Install in;
    int code = run_app(in, "0:resize:640:600;500:ui:Settings;1200:ui:Category;1900:ui:App preferences;"
                           "2600:ui:launcher.skip;3300:ui:launcher.skip.on;4000:ui:Back;4700:ui:Settings;5200:quit");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count_of(in.log(), "script target missing"), 0u) << in.log();
    EXPECT_EQ(ini_value(read_file(in.settings()), "launcher", "skip"), "true");

    Install wide;
    run_app(wide, "0:ui:Settings;700:ui:App preferences;1400:ui:launcher.check_updates;2100:ui:Category;5000:quit");
    EXPECT_EQ(ini_value(read_file(wide.settings()), "launcher", "check_updates"), "false");
    EXPECT_EQ(count_of(wide.log(), "[UI] script target missing: Category"), 1u) << wide.log(); // tabs instead
}

// The page stays when the window grows past the combo into tabs and shrinks back: its own control is still there.
TEST_F(LauncherSettings, PageStaysWhenTheChooserChangesForm) {
    struct Case {
        const char *name;
        const char *steps;
    } cases[] = {
        {"combo to tabs", "0:resize:640:600;500:ui:Settings;1200:ui:Category;1900:ui:App preferences;"
                          "2600:resize:1100:720;3300:ui:launcher.skip;"},
        // Narrow, the switch is a combo of its own.
        {"tabs to combo", "0:ui:Settings;700:ui:App preferences;1400:resize:640:600;2100:ui:launcher.skip;"
                          "2800:ui:launcher.skip.on;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Install in;
        EXPECT_EQ(run_app(in, std::string(c.steps) + "5000:quit"), 0);
        EXPECT_EQ(count_of(in.log(), "script target missing"), 0u) << in.log();
        EXPECT_EQ(ini_value(read_file(in.settings()), "launcher", "skip"), "true");
    }
}
