// The install page's state, which its drawing (screen_install.cpp) reads and edits: the choices, the error line and
// whether the worker copies. The page's checks and placement's calls are in self_install.h.
#pragma once

#include <atomic>
#include <string>

namespace app::install_page {

extern bool g_page;                 // the page is up; set by placement, never cleared
extern bool g_retry_update;         // retry mode: the home copy could not be updated; only the folder is shown
extern char g_folder[1024];         // the install folder as UTF-8 text
extern char g_dump[2048];           // the game copy (a disc image or an extracted folder) as UTF-8 text
extern int g_experience;            // 1 Modern, 0 Original
extern bool g_hd;                   // Upscaled Original Textures chosen (counts only with Modern)
extern std::string g_error;         // the page's error line
extern std::atomic<bool> g_working; // the worker thread is copying

// A system dialog's answer goes into its field (top of each frame); one that arrives while the worker copies waits.
void take_dialog_answer();
// The worker's answer once it has finished: true when the app is installed and relaunch() names the installed copy,
// so the window closes; a reason becomes the error line.
bool take_worker_answer();

} // namespace app::install_page

namespace app {

// The INSTALL (or TRY AGAIN) button: checks the choices and starts the worker.
void start_install();

} // namespace app
