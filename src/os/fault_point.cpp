// The fault point. The library's own form does nothing; a test program compiles this file once more with
// OLVANE_FAULT_POINTS defined (olvane_fault_points in CMake), and its copy takes the place of this one when it is
// linked, so the counting form never reaches the program players get.
#include "fault_point.h"
#include "log_line.h"

#ifdef OLVANE_FAULT_POINTS

#include "app_os.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace app::os {
namespace {

struct Plan {
    unsigned long at = 0; // 0: never
    bool kill = true;
    std::string under;
};

std::string folder_text(const std::filesystem::path &path) {
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(path, ec);
    std::string text = (ec ? path : whole).lexically_normal().make_preferred().u8string();
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

// Read once before main and taken out of the environment, so that no program this one starts counts as well.
Plan read_plan() {
    Plan plan;
    if (const char *at = std::getenv("OLVANE_FAULT_AT"))
        plan.at = std::strtoul(at, nullptr, 10);
    if (const char *mode = std::getenv("OLVANE_FAULT_MODE"))
        plan.kill = std::strcmp(mode, "fail") != 0;
    if (const char *under = std::getenv("OLVANE_FAULT_UNDER"))
        if (*under)
            plan.under = folder_text(std::filesystem::u8path(under));
    unset_env("OLVANE_FAULT_AT");
    unset_env("OLVANE_FAULT_MODE");
    unset_env("OLVANE_FAULT_UNDER");
    return plan;
}

const Plan g_plan = read_plan();
std::atomic<unsigned long> g_passes{0};

bool counted(const std::filesystem::path &path) {
    if (g_plan.under.empty())
        return true;
    std::string text = folder_text(path);
    return text.compare(0, g_plan.under.size(), g_plan.under) == 0 &&
           (text.size() == g_plan.under.size() || text[g_plan.under.size()] == '/' ||
            text[g_plan.under.size()] == '\\');
}

} // namespace

bool fault_point(const char *change, const std::filesystem::path &path) {
    if (g_plan.at == 0 || !counted(path))
        return false;
    unsigned long pass = ++g_passes;
    if (pass != g_plan.at)
        return false;
    app::log_line("FAULT", "%s at pass %lu: %s %s", g_plan.kill ? "ending the process" : "failing", pass, change,
                  path.u8string().c_str());
    if (g_plan.kill)
        std::_Exit(137); // no clean-up of any kind, as after a kill
    return true;
}

} // namespace app::os

#else

namespace app::os {

bool fault_point(const char *, const std::filesystem::path &) { return false; }

} // namespace app::os

#endif
