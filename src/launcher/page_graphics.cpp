// The Graphics page. Its contents come later; until then it draws nothing and holds nothing back.
#include "pc_ui_model.h"

namespace pcui {

void page_display() {}

} // namespace pcui
