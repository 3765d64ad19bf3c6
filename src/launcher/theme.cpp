// The shared look: the style for a scale and the display and navigation faces.
#include "pc_ui.h"

#include "font_faces.h"
#include "paths.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

namespace {

ImFont *g_display_font = nullptr;
ImFont *g_navigation_font = nullptr;
ImGuiContext *g_fonts_context = nullptr; // the context whose atlas holds the two faces

// The checkbox's selected background colour slot, or -1 with a library version that has none: the enumerator is
// looked up through the enum's type so that its absence is a substitution failure, not a build error.
template <typename E, typename = void> struct CheckboxSelectedSlot { static constexpr int value = -1; };
template <typename E> struct CheckboxSelectedSlot<E, std::void_t<decltype(E::ImGuiCol_CheckboxSelectedBg)>> {
    static constexpr int value = static_cast<int>(E::ImGuiCol_CheckboxSelectedBg);
};

// Face paths are UTF-8, except WINDIR's, which comes in the system's code page: text that is not UTF-8 has no path,
// and names no face.
bool regular_file(const std::string &path) {
    const std::filesystem::path file = app::path_of(path);
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

} // namespace

namespace pcui {

ImVec4 gold() { return ImVec4(214.0f / 255.0f, 173.0f / 255.0f, 82.0f / 255.0f, 1.0f); }

void theme(float scale) {
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = ImVec2(22, 18);
    style.FramePadding = ImVec2(12, 10);
    style.ItemSpacing = ImVec2(12, 10);
    style.WindowRounding = 0;
    style.ChildRounding = 5;
    style.FrameRounding = 3;
    style.GrabRounding = 3;
    style.TabRounding = 3;
    style.FrameBorderSize = 1;

    ImVec4 *c = style.Colors;
    const ImVec4 title(0.16f, 0.14f, 0.12f, 1);
    const ImVec4 header(0.36f, 0.16f, 0.13f, 1);
    const ImVec4 line(0.318f, 0.294f, 0.255f, 1);
    const ImVec4 pressed(0.30f, 0.25f, 0.19f, 1);
    const ImVec4 warm_hover(0.48f, 0.21f, 0.17f, 1);
    const ImVec4 tab_selected(141.0f / 255.0f, 45.0f / 255.0f, 42.0f / 255.0f, 1);
    c[ImGuiCol_Text] = ImVec4(0.914f, 0.875f, 0.784f, 1);
    c[ImGuiCol_TextDisabled] = ImVec4(0.753f, 0.718f, 0.651f, 1);
    c[ImGuiCol_WindowBg] = ImVec4(0.086f, 0.082f, 0.075f, 1);
    c[ImGuiCol_ChildBg] = ImVec4(0.141f, 0.129f, 0.118f, 1);
    c[ImGuiCol_PopupBg] = ImVec4(0.14f, 0.125f, 0.11f, 1);
    c[ImGuiCol_TitleBg] = title;
    c[ImGuiCol_TitleBgCollapsed] = title;
    c[ImGuiCol_Tab] = title;
    c[ImGuiCol_TabDimmed] = title;
    c[ImGuiCol_TitleBgActive] = header;
    c[ImGuiCol_Header] = header;
    c[ImGuiCol_Border] = line;
    c[ImGuiCol_Separator] = line;
    c[ImGuiCol_FrameBg] = ImVec4(0.15f, 0.135f, 0.115f, 1);
    c[ImGuiCol_FrameBgHovered] = ImVec4(0.24f, 0.20f, 0.16f, 1);
    c[ImGuiCol_FrameBgActive] = pressed;
    c[ImGuiCol_ButtonHovered] = pressed;
    constexpr int checkbox_selected = CheckboxSelectedSlot<ImGuiCol_>::value;
    if (checkbox_selected >= 0 && checkbox_selected < ImGuiCol_COUNT)
        c[checkbox_selected] = pressed;
    c[ImGuiCol_Button] = ImVec4(0.188f, 0.169f, 0.145f, 1);
    c[ImGuiCol_ButtonActive] = ImVec4(0.40f, 0.30f, 0.19f, 1);
    c[ImGuiCol_HeaderHovered] = warm_hover;
    c[ImGuiCol_TabHovered] = warm_hover;
    c[ImGuiCol_HeaderActive] = ImVec4(0.55f, 0.176f, 0.165f, 1);
    c[ImGuiCol_TabSelected] = tab_selected;
    c[ImGuiCol_TabDimmedSelected] = tab_selected;
    c[ImGuiCol_TabSelectedOverline] = gold();
    c[ImGuiCol_TabDimmedSelectedOverline] = gold();
    c[ImGuiCol_CheckMark] = gold();
    c[ImGuiCol_SliderGrab] = gold();
    c[ImGuiCol_NavCursor] = gold();
    c[ImGuiCol_SliderGrabActive] = ImVec4(0.94f, 0.77f, 0.41f, 1);
    c[ImGuiCol_TextSelectedBg] = ImVec4(0.84f, 0.68f, 0.32f, 0.35f);

    style.ScaleAllSizes(scale);
    style.FontScaleMain = scale;
    // The base size stays what the fonts gave it; only the main scale grows the text.
    style.FontSizeBase = ImGui::GetStyle().FontSizeBase;
    ImGui::GetStyle() = style;
}

ImFont *load_face(const std::string &path, float pixels) {
    if (!regular_file(path))
        return nullptr;
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), pixels);
}

void load_display_font(const platform::FontFaces &faces) {
    g_display_font = nullptr;
    g_navigation_font = nullptr;
    g_fonts_context = ImGui::GetCurrentContext();
    g_display_font = load_face(faces.display, 22.0f);
    for (const std::string &path : faces.navigation) {
        g_navigation_font = load_face(path, 17.0f);
        if (g_navigation_font)
            break;
    }
}

ImFont *display_font() { return g_fonts_context == ImGui::GetCurrentContext() ? g_display_font : nullptr; }

ImFont *navigation_font() { return g_fonts_context == ImGui::GetCurrentContext() ? g_navigation_font : nullptr; }

} // namespace pcui
