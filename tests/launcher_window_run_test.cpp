// The launcher window of the real program, driven by scripted runs on a virtual display (xvfb-run): the window
// shot, scripted clicks on named controls, missing targets, resizing and the theme's colours in the frames.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app_process.h"
#include "test_support.h"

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
            n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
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

    // Runs the program with --launcher on a fresh virtual display; the session log's standard error is `log`.
    app_test::Result run(const std::string &script, const app_test::Vars &more = {}) {
        // The X, GL and D-Bus client libraries keep allocations to the end of a sanitized run; the UI code's own
        // leaks are checked by the in-process context test.
        app_test::Vars vars = {{"VANTOR_INSTALL_DIR", install.u8string()},
                               {"VANTOR_LOG_DIR", logs.u8string()},
                               {"OLVANE_LAUNCHER_SCRIPT", script},
                               {"ASAN_OPTIONS", "detect_leaks=0"}};
        vars.insert(vars.end(), more.begin(), more.end());
        app_test::prepare_env(tmp / "user", vars);
        app::os::unset_env("SDL_VIDEO_DRIVER"); // a real X display this time
        app_test::Result result =
            app_test::run_program(tmp.path, "xvfb-run",
                                  {"-a", "-s", "-screen 0 1400x1000x24", olvane_test::app_path().u8string(),
                                   "--launcher"});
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
