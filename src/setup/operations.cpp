/*
 * Folds the separate operations' busy tests into one answer, and passes a single cancel request on
 * to disk optimization, the update and the setup run.
 */
#include "operations.h"

#include "app_update.h"
#include "disk_optimization.h"
#include "self_install.h"
#include "setup_runs.h"
#include "steam.h"
#include "uninstall.h"

namespace app {

bool screen_busy() {
    return os::job_running(g_run) || optimization_busy() || update_busy() || install_busy() || steam_busy() ||
           g_removal.state.load() == k_removal_working;
}

void screen_request_cancel() {
    optimization_request_cancel();
    update_request_cancel();
    cancel_run();
}

} // namespace app
