// Shared widgets: headings, the navigation and PLAY buttons, the themed slider, Home's hero art and the tooltip
// that always fits the window.
//
//   Text and buttons   heading, navigation_button, play_button, slider_int
//   Hero art           brickwork, poster
//   Tooltip            item_tooltip
//   Gestures           back_pressed_now
#include "pc_ui.h"

#include <algorithm>

namespace {

float main_scale() {
    const float s = ImGui::GetStyle().FontScaleMain;
    return s > 0 ? s : 1.0f;
}

ImFont *body_font() {
    ImFontAtlas *atlas = ImGui::GetIO().Fonts;
    return atlas && !atlas->Fonts.empty() ? atlas->Fonts[0] : nullptr;
}

} // namespace

namespace pcui {

float ui_scale() {
    float s = ImGui::GetStyle().FontScaleMain;
    return s > 0 ? s : 1.0f;
}

// ---- Text and buttons -----------------------------------------------------------------------------------------------

void heading(const char *text, float size) {
    // Callers pass sizes already scaled, and the library applies the main scale to font sizes again.
    ImGui::PushFont(display_font(), size / main_scale());
    ImGui::TextUnformatted(text);
    ImGui::PopFont();
}

bool navigation_button(const char *text, ImVec2 size) {
    ImGui::PushFont(navigation_font(), ImGui::GetFontSize() / main_scale());
    const bool pressed = ImGui::Button(text, size);
    ImGui::PopFont();
    return pressed;
}

bool play_button(const char *text, ImVec2 size, float font_size) {
    ImGui::PushStyleColor(ImGuiCol_Button, gold());
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.93f, 0.77f, 0.42f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.78f, 0.60f, 0.26f, 1));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.086f, 0.075f, 0.05f, 1));
    ImGui::PushFont(display_font(), font_size);
    if (size.x > 0) {
        // Callers size the button from the body font; the display face is wider, so long labels would be clipped.
        const float label = ImGui::CalcTextSize(text, nullptr, true).x;
        size.x = std::max(size.x, label + ImGui::GetStyle().FramePadding.x * 2 + font_size);
    }
    const bool pressed = ImGui::Button(text, size);
    ImGui::PopFont();
    ImGui::PopStyleColor(4);
    return pressed;
}

float play_button_height(float font_size) {
    ImGui::PushFont(display_font(), font_size);
    const float height = ImGui::GetFrameHeight();
    ImGui::PopFont();
    return height;
}

bool slider_int(const char *label, int *value, int minimum, int maximum) {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.24f, 0.22f, 0.19f, 1));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(0.31f, 0.27f, 0.21f, 1));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0.37f, 0.31f, 0.23f, 1));
    const bool changed = ImGui::SliderInt(label, value, minimum, maximum, "%d");
    ImGui::PopStyleColor(3);
    return changed;
}

// ---- Hero art -------------------------------------------------------------------------------------------------------

void brickwork(ImVec2 start, ImVec2 size, float s) {
    if (s <= 0 || size.x <= 0 || size.y <= 0)
        return;
    ImDrawList *list = ImGui::GetWindowDrawList();
    const float w = 118 * s, h = 46 * s;
    const ImU32 outline = IM_COL32(115, 103, 80, 22);
    list->PushClipRect(start, ImVec2(start.x + size.x, start.y + size.y), true);
    for (int row = 0; row < size.y / h + 1; ++row) {
        for (int column = -1; column < size.x / w + 1; ++column) {
            const float left = start.x + column * w + ((row % 2) ? 59 * s : 0);
            const float top = start.y + row * h;
            list->AddRect(ImVec2(left, top), ImVec2(left + w, top + h), outline, 0, 0, 1.0f);
        }
    }
    list->PopClipRect();
}

void poster(ImVec2 start, ImVec2 size, float s) {
    ImDrawList *list = ImGui::GetWindowDrawList();
    const ImU32 paper = IM_COL32(233, 223, 200, 255);
    const ImVec4 ink(22 / 255.0f, 21 / 255.0f, 19 / 255.0f, 1);
    const float bottom = start.y + size.y;
    const float edge = bottom - 10 * s;
    list->AddRectFilled(start, ImVec2(start.x + size.x, edge), paper);
    const float w = size.x / 9;
    for (int i = 0; i < 9; ++i) {
        const float x = start.x + size.x * i / 9;
        list->AddTriangleFilled(ImVec2(x, edge), ImVec2(x + w, edge), ImVec2(x + 0.42f * w, bottom - (i % 3) * 3 * s),
                                paper);
    }
    const float left = start.x + 18 * s;
    // A body face wider than the display face would run the title off the paper: keep the ink on it.
    ImGui::PushClipRect(start, ImVec2(start.x + size.x, bottom), true);
    ImGui::PushStyleColor(ImGuiCol_Text, ink);
    ImGui::SetCursorScreenPos(ImVec2(left, start.y + 16 * s));
    heading("VANTOR", 25 * s);
    list->AddLine(ImVec2(left, start.y + 51 * s), ImVec2(start.x + 110 * s, start.y + 51 * s), ImGui::GetColorU32(ink),
                  3 * s);
    float title = std::min({70 * s, (size.x - 36 * s) / 3.25f, (size.y - 122 * s) / 2.35f});
    if (title > 0) {
        // The sizes suit the display face; the body face that stands in for it is wider and would lose the end of
        // "QUILLMAR" past the paper's edge, so it is made smaller to fit.
        const float room = size.x - 36 * s;
        ImGui::PushFont(display_font(), title / main_scale());
        const float word = ImGui::CalcTextSize("QUILLMAR").x;
        ImGui::PopFont();
        if (word > room && word > 0)
            title *= room / word;
    }
    if (title > 0) {
        ImGui::SetCursorScreenPos(ImVec2(left, start.y + 66 * s));
        heading("FIGHT", title);
        ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        heading("QUILLMAR", title);
    }
    ImGui::SetCursorScreenPos(ImVec2(left, bottom - 42 * s));
    ImGui::PushFont(body_font(), 11);
    ImGui::TextUnformatted("THE STREETS ARE WAITING.");
    ImGui::PopFont();
    ImGui::PopStyleColor();
    ImGui::PopClipRect();
    // The poster takes its rectangle in the layout, as an item would.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(size);
}

// ---- Tooltip --------------------------------------------------------------------------------------------------------

void item_tooltip(const char *text) {
    if (!text || !ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
        return;
    const ImGuiStyle &style = ImGui::GetStyle();
    const float scale = main_scale();
    const ImVec2 area = ImGui::GetIO().DisplaySize;
    const float margin = 8 * scale;
    float font_size = ImGui::GetFontSize();
    const float smallest = std::min(font_size, 17.0f);
    float wrap = 1;
    ImVec2 text_size;
    for (;;) {
        ImGui::PushFont(body_font(), font_size / scale);
        wrap = std::max(1.0f, std::min(35 * font_size, area.x - 2 * (margin + style.WindowPadding.x)));
        text_size = ImGui::CalcTextSize(text, nullptr, false, wrap);
        if (text_size.y + 2 * style.WindowPadding.y <= area.y - 2 * margin || font_size <= smallest)
            break;
        ImGui::PopFont();
        font_size = std::max(smallest, 0.9f * font_size);
    }
    const ImVec2 tip(text_size.x + 2 * style.WindowPadding.x, text_size.y + 2 * style.WindowPadding.y);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float x = std::clamp(mouse.x + 12 * scale, margin, std::max(margin, area.x - margin - tip.x));
    const float y = std::clamp(mouse.y + 20 * scale, margin, std::max(margin, area.y - margin - tip.y));
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(tip);
    if (ImGui::BeginTooltip()) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
        ImGui::TextUnformatted(text);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    ImGui::PopFont();
}

// ---- Gestures -------------------------------------------------------------------------------------------------------

bool back_pressed_now() {
    return ImGui::IsKeyPressed(ImGuiKey_Escape, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false);
}

} // namespace pcui
