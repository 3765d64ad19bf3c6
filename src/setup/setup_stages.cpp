// The stage table of a setup run and the matching of the engine's status and log lines against it, and how its
// elapsed time is written. Plain text work on a Run, so the log reader can be fuzzed on its own.
#include "setup_runs.h"

#include <cstdio>
#include <string>

namespace app {
namespace {

struct Stage {
    const char *name;
    const char *prefixes[4];
};

// "Build " with its blank leaves "Building with" to stage 2; "Building in the build container" is listed itself.
const Stage k_stages[k_stage_count] = {
    {"Prepare the setup files", {"Preparing verified release source"}},
    {"Check your game files", {"Verifying and preparing your dump", "Verified installed dump", "Verified extraction"}},
    {"Check the build tools",
     {"Checking ", "Installing Microsoft Build Tools", "Preparing the build container", "Building with"}},
    {"Prepare game code", {"Analysis "}},
    {"Prepare the build", {"Lift "}},
    {"Build the game", {"Build ", "Building in the build container"}},
    {"Upscaled Original Textures", {"Upscaling HD textures", "HD textures ready"}},
    {"Finish setup", {"Activating the verified installation", "Setup complete", "Installation is ready"}},
};

} // namespace

const char *stage_name(int index) { return index >= 0 && index < k_stage_count ? k_stages[index].name : ""; }

void stage_line(Run &run, const std::string &line) {
    const bool reused = line.find("reused") != std::string::npos;
    for (int s = 0; s < k_stage_count; ++s) {
        for (const char *prefix : k_stages[s].prefixes) {
            if (prefix == nullptr || *prefix == '\0')
                continue;
            if (line.compare(0, std::char_traits<char>::length(prefix), prefix) != 0)
                continue;
            if (s > run.stage)
                run.stage = s;
            if (reused)
                run.reused[s] = true;
        }
    }
}

uint64_t stage_log(Run &run, const std::string &chunk) {
    size_t begin = 0;
    for (size_t lf = chunk.find('\n'); lf != std::string::npos; lf = chunk.find('\n', begin)) {
        std::string piece = chunk.substr(begin, lf - begin);
        if (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        stage_line(run, piece);
        begin = lf + 1;
    }
    // A full chunk without any line feed would stop the reading for good: pass over it.
    if (begin == 0 && chunk.size() >= k_log_chunk)
        begin = chunk.size();
    return begin;
}

std::string elapsed(uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(static_cast<uint32_t>(ms / 60000)),
                  static_cast<unsigned>((ms / 1000) % 60));
    return text;
}

} // namespace app
