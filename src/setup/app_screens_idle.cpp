// The app's screens while this build has none of its own: no screen is ever up and no operation runs, so every
// frame belongs to the launcher pages and a close request always closes the window.
#include "app_screens.h"

namespace app {

bool screen_draw(float, float, UiResult *) {
    return false;
}

bool screen_busy() {
    return false;
}

void screen_request_cancel() {}

void screen_open_maintenance() {}

} // namespace app

// The hooks the launcher pages reach the app's screens through (declared by hand where the pages use them).
float pc_app_beside_play_width() {
    return 0;
}

void pc_app_beside_play(float, float) {}

void pc_app_open_uninstall() {}

void pc_app_setup_hd() {}
