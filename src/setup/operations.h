// Whether any of the app's operations runs (a setup run, disk optimisation, the update's staging, the install page's
// copy, a Steam request, an uninstall), and the request that asks them all to stop. The launcher window asks both when
// the player closes it.
#pragma once

namespace app {

// An operation runs and the window may not close.
bool screen_busy();
// Asks every running operation to stop.
void screen_request_cancel();

} // namespace app
