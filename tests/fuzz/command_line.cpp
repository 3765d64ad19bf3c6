// Feeds arbitrary arguments (NUL-separated) to the command line: the setup hand-off prefix with its two handles and
// install root, the forwarded arguments and the options with the one-shot groups' values.
#include "app.h"
#include "start_up.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (size > 0)
        args.push_back(arg);
    const std::vector<std::string> given = args;
    app::Handoff handoff = app::take_handoff(args);
    if (handoff.present != (args.size() + 4 == given.size()))
        __builtin_trap();
    // Forwarding only drops arguments, in order.
    std::vector<std::string> kept = app::forwarded_arguments(args);
    size_t at = 0;
    for (const std::string &k : kept) {
        while (at < args.size() && args[at] != k)
            ++at;
        if (at == args.size())
            __builtin_trap();
        ++at;
    }
    app::Options options;
    std::string error;
    bool ok = app::read_options(args, &options, &error);
    if (ok != error.empty() || (!ok && error.rfind("Unknown option: ", 0) != 0))
        __builtin_trap();
    return 0;
}
