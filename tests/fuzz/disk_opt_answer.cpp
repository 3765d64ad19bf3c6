// Feeds arbitrary bytes to the reader of the disk optimisation's answer file.
#include "disk_optimization.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    app::OptimizationAnswer answer = app::optimization_answer(text);
    if (answer.message.size() > text.size())
        __builtin_trap();
    return 0;
}
