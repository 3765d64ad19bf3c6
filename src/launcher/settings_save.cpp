// The settings screen's common save step, which every page and the binding capture save through, and whether the
// last save failed (the footer then offers "Retry save").
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"

namespace {

bool g_save_failed = false;

} // namespace

namespace pcui {

bool save_failed() { return g_save_failed; }
void note_save_result(bool failed) { g_save_failed = failed; }

} // namespace pcui

extern "C" void ui_save_settings(void) {
    pcui::clear_action_status();
    g_save_failed = pc_settings_save_checked() != 0;
}
