// Feeds arbitrary bytes to the reader of the one-line records: app-location.txt (the program the old play wrapper
// starts) and payload.sha256 (which payload an install holds).
#include "record_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string line = app::first_line(bytes);
    // The start of the text, up to its first line end, never past it.
    if (line.size() > bytes.size() || bytes.compare(0, line.size(), line) != 0 || line.find('\n') != std::string::npos)
        __builtin_trap();
    size_t end = bytes.find('\n');
    bool whole = end == std::string::npos ? line == bytes
                                          : line.size() == end || (line.size() + 1 == end && bytes[end - 1] == '\r');
    if (!whole)
        __builtin_trap();
    return 0;
}
