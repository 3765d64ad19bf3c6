// Feeds arbitrary bytes to the scripted-run language and drives the parsed steps through a run.
#include "ui_script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<ScriptStep> steps = parse_script(text.c_str());
    int looks = 0;
    ScriptPorts ports;
    ports.find_target = [&looks](const std::string &name, float *x, float *y) {
        *x = 1;
        *y = 2;
        return (++looks % 3 == 0) && !name.empty();
    };
    ports.resize = [](int w, int h) {
        if (w < 1 || h < 1)
            __builtin_trap(); // only sizes a window can take get through
    };
    ports.pointer_move = [](float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            __builtin_trap();
    };
    for (const ScriptStep &s : steps)
        if (s.file.size() > 511)
            __builtin_trap();
    ScriptClick click;
    for (uint64_t now = 0, frame = 0; now < 5000; now += 100, ++frame)
        if (script_run_due(steps, click, now, frame, ports).end)
            break;
    return 0;
}
