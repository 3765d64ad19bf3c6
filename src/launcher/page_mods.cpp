// The Mods page and the launcher's copy of the installed-mod inventory. Its contents come later; until then it
// draws nothing, and the inventory is empty, so Home reads "Not installed (optional)".
#include "pc_ui_model.h"

namespace pcui {

void page_mods() {}

void refresh_packs(bool) {}
bool packs_installed() { return false; }
bool packs_available() {
    refresh_packs();
    return false;
}

} // namespace pcui
