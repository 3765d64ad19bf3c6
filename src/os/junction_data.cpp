// The mount-point reparse data that makes an NTFS junction. Plain bytes, so both builds check the layout even though
// only Windows (and not Wine) can set it on a folder.
#include "app_os.h"

namespace app::os {

std::string junction_data(const std::u16string &target) {
    // All numbers little-endian; offsets and lengths in bytes, names without their NUL.
    const std::u16string substitute = u"\\??\\" + target;
    const size_t s = substitute.size(), p = target.size();
    const size_t data_length = 2 * (s + p) + 12; // 8 bytes of offsets and lengths, both names, two NULs
    if (data_length > 16 * 1024 - 8)
        return {}; // beyond the largest reparse buffer
    std::string out(8 + data_length, '\0');
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(0, 0xA0000003u, 4); // IO_REPARSE_TAG_MOUNT_POINT
    put(4, static_cast<uint32_t>(data_length), 2);
    put(8, 0, 2);
    put(10, static_cast<uint32_t>(2 * s), 2);
    put(12, static_cast<uint32_t>(2 * s + 2), 2);
    put(14, static_cast<uint32_t>(2 * p), 2);
    for (size_t i = 0; i < s; ++i)
        put(16 + 2 * i, substitute[i], 2);
    for (size_t i = 0; i < p; ++i)
        put(16 + 2 * s + 2 + 2 * i, target[i], 2);
    return out;
}

} // namespace app::os
