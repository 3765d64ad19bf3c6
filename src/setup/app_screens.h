// The app's own screens as the launcher window sees them: whether one is up and draws this frame, whether an
// operation runs (a close request then asks it to stop), and the opener of the maintenance screen.
#pragma once

#include "pc_ui.h"

namespace app {

// Draws the app's own screen when one is up and returns true; false hands the frame to the launcher pages.
bool screen_draw(float width, float height, UiResult *result);
// An operation runs and the window may not close.
bool screen_busy();
// Asks every running operation to stop.
void screen_request_cancel();
// Shows repair and recovery from the next frame.
void screen_open_maintenance();

} // namespace app
