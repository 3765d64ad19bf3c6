// The launcher window of the real program, driven by scripted runs on a virtual display (xvfb-run): the window
// shot, scripted clicks on named controls, missing targets, resizing and the theme's colours in the frames.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app_process.h"
#include "private_display.h"
#include "test_support.h"
#include "x_windows.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r, g, b;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
    // Pixels within `tolerance` of the colour on every channel.
    int count(Pixel c, int tolerance = 3) const {
        int n = 0;
        for (const Pixel &p : pixels)
            n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                 std::abs(p.b - c.b) <= tolerance;
        return n;
    }
};

Picture load_bmp(const fs::path &file) {
    Picture picture;
    SDL_Surface *surface = SDL_LoadBMP(file.u8string().c_str());
    if (!surface)
        return picture;
    picture.w = surface->w;
    picture.h = surface->h;
    picture.pixels.resize(static_cast<size_t>(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
            picture.pixels[static_cast<size_t>(y) * surface->w + x] = Pixel{r, g, b};
        }
    SDL_DestroySurface(surface);
    return picture;
}

int occurrences(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class LauncherRun : public testing::Test {
protected:
    olvane_test::TempDir tmp;
    fs::path logs = tmp / "logs";
    fs::path install = tmp / "install";

    // Without a playable install the app opens on its setup wizard instead of the launcher pages: every run gets
    // one whose game is the stand-in.
    void SetUp() override { app_test::write_receipt(install, tmp / "game", tmp / "data"); }

    // The environment of a run of the program with --launcher and `script`.
    void prepare(const std::string &script, const app_test::Vars &more) {
        // The X, GL and D-Bus client libraries keep allocations to the end of a sanitized run; the UI code's own
        // leaks are checked by the in-process context test.
        app_test::Vars vars = {{"VANTOR_INSTALL_DIR", install.u8string()},
                               {"VANTOR_LOG_DIR", logs.u8string()},
                               {"OLVANE_LAUNCHER_SCRIPT", script},
                               {"ASAN_OPTIONS", "detect_leaks=0"}};
        vars.insert(vars.end(), more.begin(), more.end());
        app_test::prepare_env(tmp / "user", vars);
        app::os::unset_env("SDL_VIDEO_DRIVER"); // a real X display this time
    }

    // Runs the program with --launcher on a fresh virtual display; the session log's standard error is `log`.
    app_test::Result run(const std::string &script, const app_test::Vars &more = {}) {
        prepare(script, more);
        app_test::Result result = app_test::run_program(
            tmp.path, "xvfb-run",
            {"-a", "-s", "-screen 0 1400x1000x24", olvane_test::app_path().u8string(), "--launcher"});
        log = app_test::session_err(logs);
        return result;
    }
    std::string log;
};

// ---- Window and shots -----------------------------------------------------------------------------------------------

TEST_F(LauncherRun, WindowShotIsTheFifthFrameInTheTheme) {
    const fs::path shot = tmp / "window.bmp";
    const app_test::Result result = run("3000:quit", {{"OLVANE_WINDOW_SHOT", shot.u8string()}});
    ASSERT_EQ(result.code, 0) << result.err << log;
    EXPECT_EQ(occurrences(log, "[UI] launcher shown\n"), 1) << log;
    EXPECT_EQ(occurrences(log, "[UI] launcher: frame written to " + shot.u8string() + " (1100x720)\n"), 1) << log;
    EXPECT_EQ(occurrences(log, "frame written"), 1) << "exactly one window shot";
    EXPECT_NE(log.find("[UI] launcher closed: quit\n"), std::string::npos) << log;

    const Picture picture = load_bmp(shot);
    ASSERT_EQ(picture.w, 1100);
    ASSERT_EQ(picture.h, 720);
    // The screen window's background fills the frame; PLAY is gold; the text is the theme's warm white.
    const Pixel background{22, 21, 19};
    const Pixel corner = picture.at(1090, 710);
    EXPECT_LE(std::abs(corner.r - background.r) + std::abs(corner.g - background.g) + std::abs(corner.b - background.b),
              4);
    EXPECT_GT(picture.count(background), 1100 * 720 / 3);
    EXPECT_GT(picture.count({214, 173, 82}), 2000) << "the PLAY button";
    EXPECT_GT(picture.count({233, 223, 200}, 6), 200) << "the text colour";
}

TEST_F(LauncherRun, ScriptedShotsWaitForFramesAndFollowResizes) {
    const fs::path early = tmp / "early.bmp", resized = tmp / "resized.bmp", smallest = tmp / "smallest.bmp",
                   kept = tmp / "kept.bmp";
    const std::string script = "0:shot:" + early.u8string() + ";300:resize:800:600;1200:shot:" + resized.u8string() +
                               ";1500:resize:300:200;2400:shot:" + smallest.u8string() +
                               ";2600:resize:nan:600;2600:resize:-5:600;2600:resize:1e12:600;2600:resize:900" +
                               ";3500:shot:" + kept.u8string() + ";4000:quit";
    const app_test::Result result = run(script);
    ASSERT_EQ(result.code, 0) << result.err << log;
    EXPECT_EQ(load_bmp(early).w, 1100);
    const Picture big = load_bmp(resized);
    EXPECT_EQ(big.w, 800);
    EXPECT_EQ(big.h, 600);
    // The window never gets smaller than its minimum size.
    const Picture small = load_bmp(smallest);
    EXPECT_EQ(small.w, 640);
    EXPECT_EQ(small.h, 400);
    // Sizes that are not numbers, not positive or past int are skipped.
    const Picture same = load_bmp(kept);
    EXPECT_EQ(same.w, 640);
    EXPECT_EQ(same.h, 400);
    EXPECT_EQ(occurrences(log, "frame written"), 4) << log;
}

TEST_F(LauncherRun, ShotThatCannotBeWrittenIsLoggedAndTheRunGoesOn) {
    const fs::path folder = tmp / "a-folder.bmp";
    fs::create_directories(folder);
    const app_test::Result result = run("100:shot:" + folder.u8string() + ";1500:quit");
    ASSERT_EQ(result.code, 0) << result.err << log;
    EXPECT_NE(log.find("[UI] launcher: cannot write " + folder.u8string() + ": "), std::string::npos) << log;
    EXPECT_NE(log.find("[UI] launcher closed: quit\n"), std::string::npos);
}

// ---- First fit to the display --------------------------------------------------------------------------------------

// The first frame on screens of several sizes and scales: centred, 1100 x 720 times the scale (at least 1), never
// larger than the screen less a margin of 8 times the scale on each side; the smallest size the window asks for is
// 640 x 400 times the scale, cut to that largest size too. No window manager here: no borders, the whole screen
// usable, and a close asked for as a window manager asks it.
TEST_F(LauncherRun, FirstFrameIsFittedToTheDisplay) {
    struct Case {
        const char *screen, *scale;
        int x, y, width, height, min_width, min_height;
    } cases[] = {
        {"1400x1000x24", "1", 150, 140, 1100, 720, 640, 400}, {"900x600x24", "1", 8, 8, 884, 584, 640, 400},
        {"600x380x24", "1", 8, 8, 584, 364, 584, 364},        {"1400x1000x24", "1.25", 12, 50, 1375, 900, 800, 500},
        {"1400x1000x24", "2", 16, 16, 1368, 968, 1280, 800},
    };
    const char *const title = "Vantor: Quillmar - Launcher";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " at " + c.scale);
        olvane_test::PrivateDisplay display(c.screen);
        if (!display.up)
            GTEST_SKIP() << "no Xvfb server could be started";
        const fs::path shot = tmp / "first.bmp";
        fs::remove(shot);
        fs::remove_all(logs);
        prepare("0:shot:" + shot.u8string() + ";30000:quit", {{"SDL_VIDEO_X11_SCALING_FACTOR", c.scale}});
        app::os::Process process;
        std::string error;
        ASSERT_TRUE(app::os::start({olvane_test::app_path().u8string(), "--launcher"}, nullptr, &process, &error))
            << error;
        const bool shown = app_test::wait_for(shot, 30000);
        const x_test::WindowSeen seen = x_test::window_titled(display.name, title);
        EXPECT_TRUE(x_test::ask_to_close(display.name, title));
        EXPECT_EQ(app::os::wait(process), 0);
        app::os::unset_env("SDL_VIDEO_X11_SCALING_FACTOR");
        log = app_test::session_err(logs);
        ASSERT_TRUE(shown) << log;
        ASSERT_TRUE(seen.found) << log;
        EXPECT_EQ(seen.x, c.x);
        EXPECT_EQ(seen.y, c.y);
        EXPECT_EQ(seen.width, c.width);
        EXPECT_EQ(seen.height, c.height);
        EXPECT_EQ(seen.min_width, c.min_width);
        EXPECT_EQ(seen.min_height, c.min_height);
        const Picture frame = load_bmp(shot);
        EXPECT_EQ(frame.w, c.width);
        EXPECT_EQ(frame.h, c.height);
        EXPECT_NE(log.find("[UI] launcher closed: quit\n"), std::string::npos) << log;
    }
}

// ---- Scripted controls ----------------------------------------------------------------------------------------------

TEST_F(LauncherRun, NamedControlsAreClickedAndTheWindowEndsAsTheyAsk) {
    struct Case {
        const char *script;
        const char *closed;
    };
    const Case cases[] = {
        {"0:ui:Quit;6000:play", "[UI] launcher closed: quit\n"},
        {"0:ui:Settings;500:ui:Back;1000:ui:Play;6000:quit", "[UI] launcher closed: play\n"},
        {"100:play;100:quit", "[UI] launcher closed: quit\n"},
        {"100:quit;100:play", "[UI] launcher closed: play\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const app_test::Result result = run(c.script);
        EXPECT_EQ(result.code, 0) << result.err << log;
        EXPECT_NE(log.find(c.closed), std::string::npos) << log;
        EXPECT_EQ(log.find("script target missing"), std::string::npos) << log;
        fs::remove_all(logs);
    }
}

TEST_F(LauncherRun, MissingTargetIsLoggedOnceUnlessOptional) {
    const app_test::Result result = run("0:ui:No such control;0:uiopt:display.fullscreen.on;4000:quit");
    ASSERT_EQ(result.code, 0) << result.err << log;
    EXPECT_EQ(occurrences(log, "[UI] script target missing: No such control\n"), 1) << log;
    EXPECT_EQ(occurrences(log, "script target missing"), 1) << log;
}

} // namespace
