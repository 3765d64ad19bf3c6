// The Controls page drawn alone in a UI context without a window: the binding tables with both headers open, and
// what a running capture does to their layout.
#include "pages_more_ui.h"

#include "input_map.h"
#include "text_count.h"

namespace {

struct ControlsPage : pages_more::PageUi {
    void SetUp() override {
        PageUi::SetUp();
        draw = [] {
            // Both headers open, as a player leaves them after clicking each.
            ImGuiStorage *storage = ImGui::GetStateStorage();
            storage->SetInt(ImGui::GetID("Controller mapping"), 1);
            storage->SetInt(ImGui::GetID("Keyboard and mouse"), 1);
            pcui::controls_page();
        };
    }
    // The last (button) column of a binding table as the last frame laid it out; false when the table is not there.
    bool buttons_column(const char *table_id, float *width, float *content_right, float *column_right) {
        ui_lock();
        ImGuiWindow *window = ImGui::FindWindowByName("page under test");
        ImGuiTable *table = window ? ImGui::TableFindByID(window->GetID(table_id)) : nullptr;
        if (table) {
            const ImGuiTableColumn &column = table->Columns[2];
            *width = column.WidthGiven;
            *content_right = column.ContentMaxXUnfrozen;
            *column_right = column.MaxX;
        }
        ui_unlock();
        return table != nullptr;
    }
    void start(UiCaptureKind kind, const char *section, int control, bool append) {
        ui_lock();
        ui_capture_start(kind, section, xbox_InputMap_ControlName(control), append);
        ui_unlock();
        ui.frames(3);
    }
};

} // namespace

// A capture's prompt and buttons replace only its own row's controls: the other rows keep theirs, the button
// column keeps its width, so no other row moves under the pointer, and the capture's buttons still fit in it.
TEST_F(ControlsPage, CaptureKeepsTheButtonColumnsStill) {
    ui.frames(3);
    struct Case {
        const char *table;
        UiCaptureKind kind;
        const char *section;
        bool append;
        const char *prompt;
        const char *row_button; // a button every other row keeps showing
    } cases[] = {
        {"keys", UI_CAPTURE_KEY, "keyboard", true, "Press a key, side button or wheel...", "Clear"},
        {"padmap", UI_CAPTURE_PAD, "gamepad", false, "Press a button on your pad...", "Detect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        float before = 0, content = 0, right = 0;
        ASSERT_TRUE(buttons_column(c.table, &before, &content, &right));
        ASSERT_GT(before, 0.0f);
        size_t buttons = text_test::count_of(ui.text, c.row_button);
        start(c.kind, c.section, 0, c.append);
        ASSERT_EQ(text_test::count_of(ui.text, c.prompt), 1u) << ui.text;
        EXPECT_EQ(text_test::count_of(ui.text, c.row_button), buttons - 1) << "only the capturing row changes";
        float during = 0;
        ASSERT_TRUE(buttons_column(c.table, &during, &content, &right));
        EXPECT_EQ(during, before);
        EXPECT_LE(content, right + 0.5f) << "the capture's buttons are cut off";
        ui_lock();
        ui_capture_cancel();
        ui_unlock();
        ui.frames(2);
    }
}
