// Feeds arbitrary bytes to the reader of the XDG user-dirs file.
#include "app_os.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::filesystem::path desktop = app::os::user_dirs_desktop(text, "/home/player");
    if (desktop.native().size() > text.size() + 13)
        __builtin_trap();
    return 0;
}
