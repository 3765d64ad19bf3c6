// The digest of the payload this program carries. A program built with a payload compiles this file once more
// with VANTOR_APP_PAYLOAD_SHA256 defined, and its own copy takes the place of this one when it is linked.
#include "self_install.h"

namespace app {

const char *payload_digest() {
#ifdef VANTOR_APP_PAYLOAD_SHA256
    return VANTOR_APP_PAYLOAD_SHA256;
#else
    return "";
#endif
}

} // namespace app
