// The fresh copy's side of the setup hand-off. For now only the handle texts are checked; waiting for the old
// processes comes with the hand-off itself.
#include "app_os.h"

#include <cstdio>

namespace app::os {
namespace {

const char k_invalid[] = "The setup launcher handoff is invalid. Close the app and run setup directly.";

// A handle is a non-empty run of decimal digits whose value fits 64 bits and is neither 0 nor all ones.
bool parse_handle(const char *text, uint64_t *value) {
    if (!text || !*text)
        return false;
    uint64_t v = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (v > (UINT64_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    if (v == 0 || v == UINT64_MAX)
        return false;
    *value = v;
    return true;
}

} // namespace

bool wait_setup_handoff(const char *app_handle, const char *wrapper_handle, const std::filesystem::path &root,
                        std::string *error, unsigned long timeout_ms) {
    (void)root;
    (void)timeout_ms;
    uint64_t app = 0, wrapper = 0;
    if (!parse_handle(app_handle, &app) || !parse_handle(wrapper_handle, &wrapper) || app == wrapper) {
        if (error)
            *error = k_invalid;
        return false;
    }
    std::fprintf(stderr, "[APP] setup hand-off: the handles are well formed; waiting for the old processes is not "
                         "built yet, so setup goes on at once\n");
    if (error)
        error->clear();
    return true;
}

} // namespace app::os
