// view.ini and progress.ini as the mod manager (or anything else) may leave them: the section reader, the view and
// the page rule must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mod_jobs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    pcui::IniSections sections = pcui::projection_text(bytes);
    pcui::ModView view = pcui::view_of(sections);
    for (const pcui::ModRow &row : view.catalogue_mods)
        if (!row.page.empty() && !pcui::store_page(row.page))
            __builtin_trap();
    pcui::store_page(std::string(bytes.substr(0, 512)));
    return 0;
}
