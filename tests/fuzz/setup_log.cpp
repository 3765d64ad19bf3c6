// The setup engine's log and status lines as the stage list reads them: any bytes, split into lines.
#include "setup_runs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string chunk(reinterpret_cast<const char *>(data), size);
    app::Run run;
    const uint64_t used = app::stage_log(run, chunk);
    if (used > size)
        std::abort();
    if (used > 0 && used < size && chunk[used - 1] != '\n')
        std::abort(); // consumption always stops just after a line feed
    app::stage_line(run, chunk);
    if (run.stage < -1 || run.stage >= app::k_stage_count)
        std::abort();
    return 0;
}
