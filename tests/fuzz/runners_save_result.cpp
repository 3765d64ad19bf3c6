// result.ini as the save importer may leave it: the reader and the view it gives must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mod_jobs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    pcui::IniSections sections = pcui::save_import_result_text(bytes);
    for (bool succeeded : {true, false}) {
        pcui::SaveImportView view = pcui::save_import_result(sections, succeeded);
        if (view.count < 0 || view.count > 256 || view.rows.size() > 256 ||
            (!view.token.empty() && view.token.size() != 64))
            __builtin_trap();
    }
    return 0;
}
