// The Controls page. Its contents come later; until then it draws nothing and holds nothing back.
#include "pc_ui_model.h"

namespace pcui {

void controls_page() {}

} // namespace pcui
