// Bytes as lowercase hexadecimal digits, high nibble first: the digests and random names of the OS layer.
#pragma once

#include <cstddef>
#include <string>

namespace app::os {

inline std::string hex_text(const unsigned char *bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

} // namespace app::os
