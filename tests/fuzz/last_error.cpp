// Feeds arbitrary bytes to the last-error reader through a real file, and checks what Home would show: nothing for
// a file past the bound, else the bytes less their trailing line ends.
#include "last_error_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("olvane-fuzz-last-error-" + std::to_string(getpid()) + ".txt");
    std::string bytes(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string shown = pcui::read_last_error(file);
    if (shown != pcui::last_error_text(bytes))
        std::abort();
    if (size > pcui::k_last_error_max && !shown.empty())
        std::abort();
    if (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        std::abort();
    if (bytes.compare(0, shown.size(), shown) != 0)
        std::abort();
    return 0;
}
