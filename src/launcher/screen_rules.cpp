// The settings screen's decisions that need no window: page order, Home's routes, the footer line and the
// sizes at which the layout changes.
#include "pc_ui_model.h"

namespace {

// Pure decisions, taken from the arguments alone, with no state kept between calls. The order of
// this table fixes the page numbers: page_name indexes it, step_page stays within it, and
// home_route returns positions in it as plain numbers, so moving a name means changing those
// routes too. footer_compact and footer_line belong together, the first giving a `compact` value
// that the second weighs against the other messages.
const char *const g_page_names[pcui::k_page_count] = {
    "Graphics", "Controls", "Mods", "Songs", "Language & access", "Cheats", "App preferences", "Help",
};

} // namespace

namespace pcui {

const char *page_name(int page) { return page >= 0 && page < k_page_count ? g_page_names[page] : ""; }

int step_page(int page, int step) {
    int next = (page + step) % k_page_count;
    // The remainder of a negative number is negative in C++: page 0 with step -1 gives -1, which
    // becomes 7. Page 7 with step 1 gives 8 % 8 = 0.
    return next < 0 ? next + k_page_count : next;
}

HomeRoute home_route(int route) {
    switch (route) {
    case 1: return {true, -1, true, "Settings"};
    case 2: return {true, 1, true, "Configure"};
    case 3: return {true, 2, true, "Mods"};
    // The one route to the pages that leaves the scroll position alone.
    case 4: return {true, 7, false, "Help"};
    case 5: return {true, 3, true, "Songs"};
    default: return {false, -1, false, nullptr};
    }
}

// The first match wins. A failed save shows even in a compact window, while compact hides all the
// rest, the action status included.
FooterLine footer_line(bool save_failed, bool compact, const std::string &action_status, const std::string &restart) {
    if (save_failed)
        return FooterLine::SaveFailed;
    if (compact)
        return FooterLine::None;
    if (!action_status.empty())
        return FooterLine::LastAction;
    if (!restart.empty())
        return FooterLine::Restart;
    return FooterLine::Idle;
}

std::string restart_line(const std::vector<std::string> &names, size_t shown) {
    std::string line = "Applies on Play: ";
    // One name gives "1 setting". An empty list skips this branch and returns the bare prefix, so
    // callers should have a name to show.
    if (shown == 0 && !names.empty())
        return line + std::to_string(names.size()) + (names.size() == 1 ? " setting" : " settings");
    for (size_t i = 0; i < names.size() && i < shown; ++i)
        line += (i ? ", " : "") + names[i];
    if (shown < names.size())
        line += " and " + std::to_string(names.size() - shown) + " more";
    return line;
}

bool screen_tight(float height, float scale) { return height < 250 * scale; }
// A waiting action text turns compact off, so footer_line can still show it in a low window.
bool footer_compact(float height, float scale, const std::string &action) {
    return height < 600 * scale && action.empty();
}
bool header_compact(float height, float scale) { return height < 500 * scale; }
bool pages_as_tabs(float available_width, float scale) { return available_width >= 680 * scale; }
bool inspector_shown(float available_width, float scale) { return available_width >= 900 * scale; }
bool home_hero_shown(float width, float height, float scale) { return width >= 950 * scale && height >= 390 * scale; }

const char *texture_mods_state(bool installed, bool selected_available, bool enabled) {
    if (!installed)
        return "Not installed (optional)";
    // Both are needed: with mods enabled but no selected pack available, the text is still
    // "Installed - off".
    if (selected_available && enabled)
        return "On next launch";
    return "Installed - off";
}

} // namespace pcui
