// Whether start-up shows the launcher window.
#include <gtest/gtest.h>

#include "pc_settings_catalog.h"

TEST(LauncherRule, Table) {
    struct Case {
        int skip, force, no, shift, test_run;
        int wanted;
    } cases[] = {
        {0, 0, 0, 0, 0, 1},                     // nothing said: shown
        {1, 0, 0, 0, 0, 0},                     // skip setting on: straight to the game
        {1, 0, 0, 1, 0, 1},                     // Shift held beats the skip setting
        {1, 1, 0, 0, 0, 1},                     // --launcher and the like beat it too
        {0, 0, 1, 0, 0, 0},                     // --play
        {0, 0, 1, 1, 0, 0},                     // --play even with Shift held
        {0, 1, 1, 0, 0, 0},                     // the no flag comes before the force flag
        {0, 1, 0, 1, 1, 0},                     // a test run never shows it, forced or not
        {0, 0, 0, 0, 1, 0}, {7, 0, 0, 0, 0, 0}, // any non-zero counts as on
    };
    for (const Case &c : cases)
        EXPECT_EQ(pc_launcher_wanted(c.skip, c.force, c.no, c.shift, c.test_run), c.wanted)
            << c.skip << c.force << c.no << c.shift << c.test_run;
}
