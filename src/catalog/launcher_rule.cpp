// Whether start-up shows the launcher window or goes straight to the game.
#include "pc_settings_catalog.h"

extern "C" int pc_launcher_wanted(int skip_setting, int force_flag, int no_flag, int shift_held, int test_run) {
    if (test_run || no_flag)
        return 0;
    if (force_flag || shift_held)
        return 1;
    return skip_setting ? 0 : 1;
}
