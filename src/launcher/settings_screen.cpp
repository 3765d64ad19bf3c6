// The launcher's whole screen for one frame: background polls, Home or the eight settings pages, and the footer
// with the save state, Quit and PLAY.
//
//   State              what the screen keeps for the process
//   Shared with pages  help text, mode, save step, maintenance request
//   Background work    save import and mod polls, recovery, the update check
//   Pages              Home's routes, the page header, tabs or combo, inspector
//   Footer             status line, Quit, PLAY and the hold-backs
#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "app.h"
#include "olvane_settings.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"

// The app screens' hooks beside PLAY and the update line above the pages.
float pc_app_beside_play_width();
void pc_app_beside_play(float width, float height);
void pc_app_home_notice();

namespace {

// ---- State ----------------------------------------------------------------------------------------------------------

int g_page = 0;
int g_drawn_page = -1;     // the page the content child showed last
bool g_tabs_drawn = false; // the page chooser was a tab bar on its last frame in this window
bool g_advanced = false;
bool g_select_page = false;
bool g_return_focus = false;
std::string g_return_target = "Settings";
std::string g_help;
// The help text of the option looked at last, for the "Option help" modal: while it is open nothing behind it is
// hovered or focused, so this frame's help text is always empty there.
std::string g_last_help;
UiMode g_mode = UI_LAUNCHER;
bool g_maintenance = false;
bool g_recovery_attempted = false;
bool g_update_check_started = false;

// ---- Background work ------------------------------------------------------------------------------------------------

void poll_background(bool launcher) {
    pcui::save_import_poll();
    if (pcui::mod_poll())
        pcui::refresh_packs(true);

    bool recovery = pcui::mod_recovery_needed();
    if (!recovery) {
        g_recovery_attempted = false; // a later interruption is recovered once more
    } else if (launcher && !pcui::mod_busy() && !g_recovery_attempted) {
        g_recovery_attempted = true;
        pcui::mod_start("recover");
    }

    if (launcher && !g_update_check_started && !pcui::mod_busy() && !recovery) {
        g_update_check_started = true;
        if (olvane_settings_get("launcher", "check_updates", 1))
            pcui::mod_start("check-updates");
    }
}

// ---- Pages ----------------------------------------------------------------------------------------------------------

void draw_page(int page) {
    switch (page) {
    case 0: pcui::page_display(); break;
    case 1: pcui::controls_page(); break;
    case 2: pcui::page_mods(); break;
    case 3: pcui::page_songs(g_mode); break;
    case 4: pcui::page_general(g_mode); break;
    case 5: pcui::page_cheats(); break;
    case 6: pcui::page_app_prefs(); break;
    case 7: pcui::page_maintenance(g_mode); break;
    default: break;
    }
}

void go_home() {
    g_advanced = false;
    ImGui::SetScrollY(0);
    g_return_focus = true;
}

void draw_home() {
    ImVec2 avail = ImGui::GetContentRegionAvail();
    const char *focus = g_return_focus ? g_return_target.c_str() : nullptr;
    UiHomeResult home = ui_launcher_home(avail.x, avail.y, focus);
    g_return_focus = false;
    pcui::HomeRoute route = pcui::home_route(home.route);
    if (!route.go)
        return;
    g_advanced = true;
    if (route.scroll_top)
        ImGui::SetScrollY(0);
    if (route.page >= 0)
        g_page = route.page;
    g_select_page = true;
    g_return_target = route.return_target;
}

void draw_categories(float scale) {
    const bool tabs = pcui::pages_as_tabs(ImGui::GetContentRegionAvail().x, scale);
    // The tab bar remembers the tab it had before the combo took over (a new window's bar, its first one): the
    // current page is forced open.
    if (tabs && !g_tabs_drawn)
        g_select_page = true;
    g_tabs_drawn = tabs;
    if (!tabs) {
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::BeginCombo("##category", pcui::page_name(g_page))) {
            for (int i = 0; i < pcui::k_page_count; ++i) {
                if (ImGui::Selectable(pcui::page_name(i), i == g_page))
                    g_page = i;
                // The same names as the tabs, so one script drives either form.
                ui_target(pcui::page_name(i));
            }
            ImGui::EndCombo();
        }
        ui_target("Category");
        return;
    }
    if (!ImGui::BeginTabBar("categories", ImGuiTabBarFlags_NoCloseWithMiddleMouseButton))
        return;
    for (int i = 0; i < pcui::k_page_count; ++i) {
        ImGuiTabItemFlags flags = g_select_page && i == g_page ? ImGuiTabItemFlags_SetSelected : 0;
        bool open = ImGui::BeginTabItem(pcui::page_name(i), nullptr, flags);
        ui_target(pcui::page_name(i));
        if (open) {
            // While a page is being forced open the old tab may still report open for this frame.
            if (!g_select_page)
                g_page = i;
            ImGui::EndTabItem();
        }
    }
    ImGui::EndTabBar();
}

void draw_option_help_button(float scale, float width, float height) {
    if (ImGui::Button("About the selected option"))
        ImGui::OpenPopup("Option help");
    ui_target("settings.help");
    ImGui::SetNextWindowSize(ImVec2(std::min(500 * scale, width - 24), std::min(300 * scale, height - 24)),
                             ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal("Option help", nullptr, ImGuiWindowFlags_NoResize))
        return;
    ImGui::BeginChild("help text", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()));
    const std::string &text = g_last_help;
    ImGui::TextWrapped("%s", text.empty() ? "Focus an option to see its explanation here." : text.c_str());
    ImGui::EndChild();
    bool done = ImGui::Button("Done");
    ui_target("settings.help.done");
    if (done || pcui::back_pressed_now())
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void draw_settings_pages(bool launcher, float scale, float width, float height) {
    bool compact_header = pcui::header_compact(height, scale);
    if (launcher) {
        bool back = ImGui::Button(compact_header ? "< Back" : "< Back to launcher");
        ui_target("Back");
        if (back)
            go_home();
        if (compact_header || width > 650 * scale)
            ImGui::SameLine();
    }
    if (!compact_header)
        pcui::heading("SETTINGS", 24 * scale);

    bool popup = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    if (!ui_capturing() && !popup) {
        if (ImGui::IsKeyPressed(ImGuiKey_GamepadR1, false)) {
            g_page = pcui::step_page(g_page, 1);
            g_select_page = true;
        }
        if (ImGui::IsKeyPressed(ImGuiKey_GamepadL1, false)) {
            g_page = pcui::step_page(g_page, -1);
            g_select_page = true;
        }
        // Escape in a text field only leaves the field; the page stays.
        if (launcher && g_advanced && !ImGui::GetIO().WantTextInput && pcui::back_pressed_now())
            go_home();
    }

    draw_categories(scale);
    g_select_page = false;

    bool inspector = pcui::inspector_shown(ImGui::GetContentRegionAvail().x, scale);
    if (!inspector)
        draw_option_help_button(scale, width, height);

    float content_width = inspector ? ImGui::GetContentRegionAvail().x - 280 * scale : 0.0f;
    // Every page opens at its top: the pages share one scrolling child, which would keep the last page's place.
    if (g_page != g_drawn_page)
        ImGui::SetNextWindowScroll(ImVec2(0, 0));
    g_drawn_page = g_page;
    ImGui::BeginChild("settings content", ImVec2(content_width, 0), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoBackground);
    draw_page(g_page);
    ImGui::EndChild();

    if (inspector) {
        ImGui::SameLine();
        ImGui::BeginChild("context help", ImVec2(0, 0),
                          ImGuiChildFlags_Borders | ImGuiChildFlags_AlwaysUseWindowPadding);
        pcui::heading("ABOUT THIS OPTION", 18 * scale);
        ImGui::Spacing();
        ImGui::TextWrapped("%s", g_help.empty()
                                     ? "Focus or hover a setting to see what it does. Changes save as you make them."
                                     : g_help.c_str());
        ImGui::Spacing();
        ImGui::PushStyleColor(ImGuiCol_Text, pcui::gold());
        ImGui::TextWrapped("Startup changes apply on Play.");
        ImGui::PopStyleColor();
        ImGui::EndChild();
    }
}

// ---- Footer ---------------------------------------------------------------------------------------------------------

// The restart list in the lines left above the buttons; a longer list is cut, saying how many more there are.
void draw_restart_line(float room) {
    const std::vector<std::string> names = pcui::restart_names();
    const float width = ImGui::GetContentRegionAvail().x;
    for (size_t shown = names.size();; --shown) {
        const std::string line = pcui::restart_line(names, shown);
        if (ImGui::CalcTextSize(line.c_str(), nullptr, false, width).y <= room) {
            ImGui::TextWrapped("%s", line.c_str());
            return;
        }
        if (shown == 0)
            return; // not even one line is left: the buttons keep their place
    }
}

// `room`: the height the line may take without pushing the buttons below it out of the window.
void draw_status_line(bool compact, float room) {
    std::string restart = pcui::restart_needed();
    switch (pcui::footer_line(pcui::save_failed(), compact, pcui::action_status(), restart)) {
    case pcui::FooterLine::SaveFailed: {
        ImGui::TextColored(pcui::gold(), "Could not save settings.");
        ImGui::SameLine();
        bool retry = ImGui::SmallButton("Retry save");
        ui_target("Retry save");
        if (retry)
            ui_save_settings();
        break;
    }
    case pcui::FooterLine::LastAction: {
        float lines = std::min(ImGui::GetTextLineHeightWithSpacing() * 2, room);
        if (lines < ImGui::GetTextLineHeight())
            break;
        ImGui::BeginChild("last action", ImVec2(0, lines), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
        ImGui::TextWrapped("%s", pcui::action_status().c_str());
        ImGui::EndChild();
        break;
    }
    case pcui::FooterLine::Restart: draw_restart_line(room); break;
    case pcui::FooterLine::Idle: ImGui::TextDisabled("Saved as you change / startup options apply on Play"); break;
    case pcui::FooterLine::None: break;
    }
}

float play_font_size(bool tight, float scale) { return tight ? ImGui::GetFontSize() / scale : 30.0f; }

void draw_footer_buttons(UiResult &result, bool compact, bool tight, float scale, bool first_frame) {
    bool hold_play = pcui::save_import_busy() || pcui::mod_busy() || pcui::mod_recovery_needed();
    if (ImGui::Button("Quit"))
        result.leave = true;
    ui_target("Quit");
    ImGui::SameLine();

    float font_size = play_font_size(tight, scale);
    ImGui::BeginDisabled(hold_play);
    if (pcui::play_button("PLAY", ImVec2(100 * scale, 0), font_size))
        result.play = true;
    ui_target("Play");
    if (first_frame && !g_advanced)
        ImGui::SetItemDefaultFocus();
    ImGui::EndDisabled();
    if (hold_play)
        result.play = false;

    ImGui::SameLine();
    float beside = pc_app_beside_play_width();
    if (beside > 0) {
        pc_app_beside_play(beside, 0);
        ImGui::SameLine();
    }
    if (!compact) {
        ImGui::TextDisabled("Navigate with mouse, keyboard, or controller.");
    } else {
        const char *word = pcui::save_failed() ? "Not saved" : "Saved";
        if (ImGui::CalcTextSize(word).x <= ImGui::GetContentRegionAvail().x)
            ImGui::TextDisabled("%s", word);
        else
            ImGui::NewLine();
    }
}

void hold_back(UiResult &result) {
    if (pcui::save_import_busy()) {
        result.play = false;
        result.leave = false;
        ImGui::TextWrapped("%s", pcui::save_import_view().status.c_str());
    }
    if (pcui::mod_busy()) {
        result.play = false;
        ImGui::TextWrapped("%s", pcui::mod_status().c_str());
    }
}

} // namespace

// ---- Shared with pages
// ------------------------------------------------------------------------------------------------

namespace pcui {

UiMode screen_mode() { return g_mode; }

void set_help_text(const char *text) {
    g_help = text ? text : "";
    if (!g_help.empty())
        g_last_help = g_help;
}

const std::string &help_text() { return g_help; }
void request_maintenance() { g_maintenance = true; }

} // namespace pcui

// ---- One frame
// ----------------------------------------------------------------------------------------------------------

extern "C" UiResult ui_draw(UiMode mode, float x, float y, float width, float height) {
    UiResult result{};
    g_mode = mode;
    bool launcher = mode == UI_LAUNCHER;
    capture_poll_pad();
    ui_clear_targets();
    g_help.clear();
    pcui::save_abandoned_edit();

    poll_background(launcher);

    ImGuiStyle &style = ImGui::GetStyle();
    float scale = style.FontScaleMain > 0 ? style.FontScaleMain : 1.0f;

    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    bool tight = pcui::screen_tight(height, scale);
    if (tight)
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                            ImVec2(style.WindowPadding.x, std::min(style.WindowPadding.y, 8 * scale)));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##settings", nullptr, flags);
    if (tight)
        ImGui::PopStyleVar();
    bool first_frame = ImGui::IsWindowAppearing();
    if (first_frame)
        g_tabs_drawn = false;

    // Header: the brand, and the version beside it when it fits.
    const char *brand = tight ? "VANTOR" : "VANTOR OLVANE";
    float need = ImGui::CalcTextSize(brand).x + ImGui::CalcTextSize("/ v").x + ImGui::CalcTextSize(VANTOR_VERSION).x +
                 style.ItemSpacing.x;
    bool same_line = need < ImGui::GetContentRegionAvail().x;
    ImGui::TextColored(pcui::gold(), "%s", brand);
    if (same_line)
        ImGui::SameLine();
    ImGui::TextDisabled("/ v%s", VANTOR_VERSION);
    ImGui::Separator();

    bool compact = pcui::footer_compact(height, scale, pcui::action_status());
    // A failed save puts its line above the buttons even in the compact footer: room for it, or PLAY is cut off.
    float footer_rows = compact && !pcui::save_failed() ? 1.0f : 2.1f;
    float footer_height = ImGui::GetFrameHeightWithSpacing() * footer_rows + (compact && tight ? 8 : 25) * scale;

    if (launcher)
        pc_app_home_notice();

    float page_height = std::max(1.0f, ImGui::GetContentRegionAvail().y - footer_height);
    ImGui::BeginChild("page", ImVec2(0, page_height), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
    if (!g_advanced)
        draw_home();
    else
        draw_settings_pages(launcher, scale, width, height);
    ImGui::EndChild();
    ImGui::Separator();

    // Quit and PLAY stay whole: the status line takes only what is left above them.
    float buttons = launcher
                        ? std::max(ImGui::GetFrameHeight(), pcui::play_button_height(play_font_size(tight, scale))) +
                              style.ItemSpacing.y
                        : 0.0f;
    draw_status_line(compact, ImGui::GetContentRegionAvail().y - buttons);
    if (launcher) {
        draw_footer_buttons(result, compact, tight, scale, first_frame);
        hold_back(result);
    }

    result.setup = g_maintenance;
    g_maintenance = false;
    ImGui::End();
    return result;
}
