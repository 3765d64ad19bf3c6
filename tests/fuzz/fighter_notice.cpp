// Feeds arbitrary bytes to the reader of the one-time fighter notice (fighter-state/notice.txt).
#include "mod_jobs.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string text = pcui::notice_text(bytes);
    // Never longer than the file, never shown past its bound, never ending in a line end.
    if (text.size() > bytes.size() || (bytes.size() > pcui::k_notice_max && !text.empty()) ||
        (!text.empty() && (text.back() == '\n' || text.back() == '\r')))
        __builtin_trap();
    return 0;
}
