// The Controls and Graphics pages' window-free rules: labels, the controller test's line, the source a stored
// [gamepad] text shows, and when the widescreen framing settings appear.
#include "page_controls_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Both ends of the range are checked with the number just outside: 0 and 23 have labels, while -1
// and 24 must give an empty string. A null pointer would fail, since EXPECT_STREQ tells it from
// "".
TEST(PagesControlsModel, ControlLabels) {
    struct Case {
        int control;
        const char *label;
    } cases[] = {
        {0, "D-pad up"},       {5, "Back"},           {7, "Right stick click"},  {8, "A"}, {12, "Black"}, {13, "White"},
        {15, "Right trigger"}, {16, "Left stick up"}, {23, "Right stick right"}, {-1, ""}, {24, ""}};
    for (const Case &c : cases)
        EXPECT_STREQ(pcui::control_label(c.control), c.label) << c.control;
}

// Each name is followed by a space, the last one too, and "-" stands alone when nothing counts. In
// the second row analog[0] = 255 gives "A ", analog[6] = 31 just passes the limit and gives "LT ",
// then bits 0x1 and 0x80 add "Up RS ".
TEST(PagesControlsModel, WhatTheGameSees) {
    struct Case {
        const char *label;
        uint16_t buttons;
        uint8_t analog[8];
        const char *line;
    } cases[] = {
        {"at rest", 0, {0, 0, 0, 0, 0, 0, 0, 0}, "-"},
        {"a trigger at 30 does not count", 0, {0, 0, 0, 0, 0, 0, 30, 0}, "-"},
        {"analog first, then digital", 0x1 | 0x80, {255, 0, 0, 0, 0, 0, 31, 0}, "A LT Up RS "},
        {"every name",
         0xFF,
         {255, 255, 255, 255, 255, 255, 255, 255},
         "A B X Y Black White LT RT Up Down Left Right Start Back LS RS "},
        {"bits past the eight digital ones name nothing", 0x100, {0, 0, 0, 0, 0, 0, 0, 0}, "-"},
    };
    for (const Case &c : cases) {
        XBOX_GAMEPAD pad;
        std::memset(&pad, 0, sizeof pad);
        pad.wButtons = c.buttons;
        std::memcpy(pad.bAnalogButtons, c.analog, sizeof c.analog);
        // Set for every row, so even "at rest" must give "-" with the stick fully right.
        pad.sThumbLX = 32767; // sticks are drawn, not named
        EXPECT_EQ(pcui::pad_test_line(pad), c.line) << c.label;
    }
}

// Names match whatever their case; unknown, empty and null texts all fall back to INPUT_SRC_NONE.
TEST(PagesControlsModel, StoredTextToShownSource) {
    EXPECT_EQ(pcui::shown_source("south"), INPUT_SRC_SOUTH);
    EXPECT_EQ(pcui::shown_source("Right_Stick_Right"), INPUT_SRC_RSTICK_RIGHT);
    EXPECT_EQ(pcui::shown_source("cross"), INPUT_SRC_NONE);
    EXPECT_EQ(pcui::shown_source(""), INPUT_SRC_NONE);
    EXPECT_EQ(pcui::shown_source(nullptr), INPUT_SRC_NONE);
}

// The choices are raw numbers, so reordering them moves the boundary between 1 and 2.
TEST(PagesControlsModel, WidescreenFramingOnlyForWidescreenChoices) {
    EXPECT_FALSE(pcui::widescreen_framing_shown(0)); // 4:3
    EXPECT_FALSE(pcui::widescreen_framing_shown(1)); // stretch
    for (int aspect = 2; aspect <= 5; ++aspect)
        EXPECT_TRUE(pcui::widescreen_framing_shown(aspect)) << aspect;
}

} // namespace
