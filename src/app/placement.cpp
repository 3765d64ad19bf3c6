// Placement of the running copy. Until the self-installation lands, every copy runs where it is.
#include "app.h"

#include <cstdio>

namespace app {

Placement place_app(std::string *error) {
    (void)error;
    std::fprintf(stderr, "[APP] placement: self-installation is not built yet; running as a development copy\n");
    return Placement::Development;
}

bool ensure_payload(std::string *error) {
    error->clear();
    std::fprintf(stderr, "[APP] placement: the unpacked payload is not checked yet\n");
    return true;
}

} // namespace app
