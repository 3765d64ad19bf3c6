// Scripted runs of the real program on the Graphics and Controls pages: headers opened and settings changed as a
// player would, checked through settings.ini; the Controls page's live test drawn for a virtual test pad (its stick
// dots in a BMP shot) and the input host's lines in the session log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_process.h"
#include "text_count.h"

namespace fs = std::filesystem;

using text_test::count_of;

namespace {

struct AppRun {
    olvane_test::TempDir dir;
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path logs = dir / "logs";

    AppRun() { app_test::write_receipt(root, dir / "game", data); }
    fs::path settings() const { return data / "settings.ini"; }
    fs::path shot(const std::string &name) const { return dir / (name + ".bmp"); }

    // Runs the launcher with the script; the exit code.
    int launch(const std::string &script, app_test::Vars vars = {}) {
        vars.push_back({"VANTOR_INSTALL_DIR", root.u8string()});
        vars.push_back({"VANTOR_LOG_DIR", logs.u8string()});
        vars.push_back({"OLVANE_LAUNCHER_SCRIPT", script});
        vars.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
        app_test::prepare_env(dir / "user", vars);
        return app_test::run_app(dir.path, {"--launcher"}).code;
    }
    std::string log() const { return app_test::session_err(logs); }
};

// The value of `key` in [section] of settings.ini, "" when absent.
std::string ini_value(const fs::path &file, const std::string &section, const std::string &key) {
    std::string text = app_test::lf_lines(olvane_test::read_file(file));
    std::string current;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() > 2 && line[0] == '[') {
            current = line.substr(1, line.find(']') - 1);
            continue;
        }
        if (current == section && line.rfind(key + " = ", 0) == 0)
            return line.substr(key.size() + 3);
    }
    return "";
}

uint32_t le(const std::string &b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// Pixels of a 24- or 32-bit BMP within `tolerance` of the colour; -1 when the file is not such a BMP.
int pixels_near(const fs::path &file, int r, int g, int b, int tolerance = 6) {
    std::string bmp = olvane_test::read_file(file);
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return -1;
    uint32_t offset = le(bmp, 10, 4);
    int32_t w = static_cast<int32_t>(le(bmp, 18, 4));
    int32_t h = static_cast<int32_t>(le(bmp, 22, 4));
    int bpp = static_cast<int>(le(bmp, 28, 2));
    if (w <= 0 || h == 0 || (bpp != 24 && bpp != 32))
        return -1;
    size_t rows = static_cast<size_t>(h < 0 ? -h : h);
    size_t stride = ((static_cast<size_t>(w) * static_cast<size_t>(bpp) / 8) + 3) & ~size_t(3);
    if (bmp.size() < offset + stride * rows)
        return -1;
    int n = 0;
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < static_cast<size_t>(w); ++x) {
            size_t at = offset + stride * y + x * static_cast<size_t>(bpp / 8);
            int pb = static_cast<uint8_t>(bmp[at]), pg = static_cast<uint8_t>(bmp[at + 1]),
                pr = static_cast<uint8_t>(bmp[at + 2]);
            if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance)
                ++n;
        }
    return n;
}

// ---- Graphics -------------------------------------------------------------------------------------------------------

TEST(PagesGraphicsRun, HeadersOpenAndEveryChangeIsSaved) {
    AppRun run;
    olvane_test::write_file(run.settings(), "[display]\naspect = 4:3\n");
    int code = run.launch("0:ui:Settings;700:ui:Graphics;1400:ui:graphics.quality;2100:ui:display.vsync;"
                          "2800:ui:graphics.effects;4200:ui:display.aspect;"
                          "4900:ui:display.aspect.3;5600:quit");
    EXPECT_EQ(code, 0);
    std::string log = run.log();
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_EQ(ini_value(run.settings(), "display", "vsync"), "false");
    EXPECT_EQ(ini_value(run.settings(), "display", "aspect"), "16:9");

    // The advanced header's reset puts the whole section back.
    code = run.launch("0:ui:Settings;700:ui:Graphics;1400:ui:graphics.advanced;"
                      "2100:ui:reset.Reset graphics to factory defaults;2800:ui:reset.confirm;3500:quit");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count_of(run.log(), "script target missing"), 0u) << run.log();
    EXPECT_EQ(ini_value(run.settings(), "display", "vsync"), "true");
    EXPECT_EQ(ini_value(run.settings(), "display", "aspect"), "widescreen (auto)");
}

// ---- Controls -------------------------------------------------------------------------------------------------------

TEST(PagesControlsRun, LiveTestDrawsTheVirtualPadsSticks) {
    AppRun pad;
    // The binding tables register no targets: their header and Detect are clicked where this layout puts them.
    // The virtual pad's chord (both stick clicks) comes well after Detect is armed and answers it.
    // The points differ with the face: the desktop's DejaVu on Linux, the built-in font under Wine (no Segoe UI).
    const bool wine = std::string(OLVANE_EXE_SUFFIX) == ".exe";
    int code = pad.launch(
        "0:ui:Settings;700:ui:Controls;1400:shot:" + pad.shot("pad").u8string() +
            (wine ? ";1500:click:130:231;2000:click:573:368" : ";1500:click:130:251;2000:click:565:408") + ";6000:quit",
        {{"OLVANE_INPUT_HOST", "1"},
         {"OLVANE_INPUT_NO_PADS", "1"},
         {"OLVANE_INPUT_VIRTUAL_PADS", "1"},
         {"OLVANE_INPUT_VIRTUAL_CHORD_MS", "4000"},
         {"OLVANE_INPUT_IGNORE_FOCUS", "1"}});
    EXPECT_EQ(code, 0);
    std::string log = pad.log();
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    EXPECT_EQ(count_of(log, "[INPUT] 1 pad(s) found (SDL); keyboard its own player; 2 player(s)"), 1u) << log;
    EXPECT_EQ(count_of(log, "[INPUT] 1 pad(s), 2 controller(s) on the hub"), 1u) << log;
    EXPECT_EQ(ini_value(pad.settings(), "gamepad", "dpad_up"), "left_stick_click");

    // Without the input host no slot has a pad: no stick is drawn. The "Who plays" choice is saved at once (its
    // combo is clicked by position: the target's centre lies on the long label, not the control), and so is Clear.
    AppRun none;
    code = none.launch(
        "0:ui:Settings;700:ui:Controls;1400:shot:" + none.shot("none").u8string() +
        (wine ? ";1800:click:100:503;2500:ui:input.keyboard_player.5;3200:click:130:274;3700:click:493:424"
              : ";1800:click:100:564;2500:ui:input.keyboard_player.5;3200:click:130:298;3700:click:501:472") +
        ";4400:quit");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count_of(none.log(), "script target missing"), 0u) << none.log();
    EXPECT_EQ(ini_value(none.settings(), "input", "keyboard_player"), "3");
    EXPECT_EQ(ini_value(none.settings(), "keyboard", "dpad_up"), "none"); // Clear on the first row
    EXPECT_EQ(ini_value(none.settings(), "keyboard", "dpad_down"), "Numpad2");

    int dots_with = pixels_near(pad.shot("pad"), 255, 190, 50);
    int rings_with = pixels_near(pad.shot("pad"), 150, 150, 150);
    int dots_without = pixels_near(none.shot("none"), 255, 190, 50);
    ASSERT_GE(dots_with, 0) << "no shot";
    ASSERT_GE(dots_without, 0) << "no shot";
    EXPECT_GT(dots_with, dots_without + 40) << "two stick dots";
    EXPECT_GT(rings_with, 100) << "two stick rings";
}

} // namespace
