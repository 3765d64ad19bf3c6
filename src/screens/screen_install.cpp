// "INSTALL VANTOR OLVANE": the player picks an empty folder and their game copy; the page's state, its checks and the
// worker that copies live in install_choices.cpp. In retry mode only the folder is shown.
#include "app_screens.h"

#include "install_choices.h"
#include "self_install.h"

#include "pc_ui.h"

#include <SDL3/SDL.h>
#include <imgui.h>

#include <string>

namespace app::install_page {

namespace {

// Draws the install page from the state in install_choices. draw first takes the dialog's and the
// worker's answers, then lays out the folder row, the game copy and experience rows (not in retry
// mode), the error or copying line, and the buttons. The two variables here remember what the
// previous frame showed, so the body scrolls to a message when it appears and not on every frame
// after.
std::string g_drawn_error;
// The previous frame showed the copying line.
bool g_drew_working = false;

// ---- Page ---------------------------------------------------------------------------------------------------------

float button_width(const char *text) { return ImGui::CalcTextSize(text).x + 2 * ImGui::GetStyle().FramePadding.x; }

// Lines up the item drawn just before with the bottom edge of the body, so call it straight after
// that item.
void bring_into_view() { ImGui::SetScrollHereY(1.0f); }

void folder_row() {
    ImGui::TextUnformatted("Install folder");
    const ImGuiStyle &style = ImGui::GetStyle();
    // The field gets what the button and one gap leave, but at least 120: with 500 available, a
    // 150 button and an 8 gap it is 342; with 200 available the sum gives 42 and 120 is used.
    float width = ImGui::GetContentRegionAvail().x - button_width("CHOOSE FOLDER...") - style.ItemSpacing.x;
    ImGui::SetNextItemWidth(width < 120 ? 120 : width);
    // An edit makes the shown error out of date, so it goes at the first change.
    if (ImGui::InputText("##home", g_folder, sizeof g_folder))
        g_error.clear();
    ui_target("install.folder");
    ImGui::SameLine();
    // The call returns at once; the choice comes later through picked_folder, possibly on another
    // thread, and draw collects it with take_dialog_answer. The dialog opens at the typed folder
    // if there is one.
    if (ImGui::Button("CHOOSE FOLDER..."))
        SDL_ShowOpenFolderDialog(picked_folder, nullptr, nullptr, g_folder[0] ? g_folder : nullptr, false);
    ui_target("install.choose-folder");
}

void choice_rows() {
    ImGui::TextUnformatted("Your game copy (disc image or extracted folder)");
    const ImGuiStyle &style = ImGui::GetStyle();
    // Same sum as in folder_row, with two buttons and two gaps.
    float width = ImGui::GetContentRegionAvail().x - button_width("SELECT ISO...") - button_width("SELECT FOLDER...") -
                  2 * style.ItemSpacing.x;
    ImGui::SetNextItemWidth(width < 120 ? 120 : width);
    if (ImGui::InputText("##dump", g_dump, sizeof g_dump))
        g_error.clear();
    ui_target("install.dump");
    ImGui::SameLine();
    if (ImGui::Button("SELECT ISO...")) {
        // Static because SDL reads the filters after this call has returned, and they must stay
        // valid until the callback runs.
        static const SDL_DialogFileFilter filters[] = {{"Disc images", "iso;xiso"}, {"All files", "*"}};
        SDL_ShowOpenFileDialog(picked_dump, nullptr, nullptr, filters, 2, nullptr, false);
    }
    ui_target("install.choose-image");
    ImGui::SameLine();
    if (ImGui::Button("SELECT FOLDER..."))
        SDL_ShowOpenFolderDialog(picked_dump, nullptr, nullptr, nullptr, false);
    ui_target("install.choose-dump-folder");

    ImGui::Spacing();
    ImGui::TextUnformatted("Experience");
    if (ImGui::RadioButton("Modern (recommended): widescreen, sharper 2x graphics", g_experience == 1))
        g_experience = 1;
    ui_target("install.modern");
    if (ImGui::RadioButton("Original: 4:3, 480p, as on the console", g_experience == 0))
        g_experience = 0;
    ui_target("install.original");
    bool modern = g_experience == 1;
    // A copy for the checkbox, so Original shows the box empty without changing g_hd. Tick it
    // under Modern, switch to Original and back, and the tick is there again.
    bool shown = modern && g_hd;
    ImGui::BeginDisabled(!modern);
    if (ImGui::Checkbox("Upscaled Original Textures (optional)", &shown))
        g_hd = shown;
    ImGui::EndDisabled();
    ui_target("install.hd");
    if (modern)
        ImGui::TextWrapped("Generates higher-resolution versions of the original textures from your game copy on this "
                           "PC. Adds several minutes and 15 GiB of working space. You can also do this later in Mods. "
                           "Downloadable texture packs are in Mods after setup.");
    else
        ImGui::TextWrapped("Upscaled Original Textures go with Modern. Downloadable texture packs are in Mods after "
                           "setup.");
    ImGui::Spacing();
    ImGui::TextDisabled("A Vantor Olvane shortcut is added to your desktop. Building takes several minutes; the "
                        "compiler it needs comes with the app.");
}

} // namespace

bool draw(float width, float height, UiResult *result) {
    // While the page is not up nothing is polled or drawn, and the frame goes on to the next
    // screen.
    if (!g_page)
        return false;
    take_dialog_answer();
    // Leaving is only noted here; the page is still drawn to its end, which keeps the ImGui begin
    // and end calls paired.
    if (take_worker_answer())
        result->leave = true;

    // Read once, so the rows, the copying line and the buttons agree for the whole frame even if
    // g_working changes partway.
    bool working = g_working;
    page_begin(width, height, "INSTALL VANTOR OLVANE");
    if (g_retry_update)
        ImGui::TextWrapped("The app installed in the folder below could not be updated. Close anything using that "
                           "folder, then try again.");
    else
        ImGui::TextWrapped("Choose an empty folder and your USA Xbox copy of Vantor: Quillmar. Everything goes in that "
                           "folder: the app, the game it builds from your copy, and your saves and settings. Move or "
                           "copy the whole folder to take the game elsewhere.");
    ImGui::Spacing();
    ImGui::BeginDisabled(working);
    folder_row();
    if (!g_retry_update) {
        ImGui::Spacing();
        choice_rows();
    }
    ImGui::EndDisabled();

    if (!g_error.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
        ImGui::TextWrapped("%s", g_error.c_str());
        ImGui::PopStyleColor();
        // Scrolls only when the text differs from the last frame's; doing it every frame would
        // stop the player from scrolling back up to the fields.
        if (g_error != g_drawn_error)
            bring_into_view();
    }
    // Stored when empty too, so the same error scrolls into view again after a frame without it.
    g_drawn_error = g_error;
    if (working) {
        ImGui::TextDisabled("Copying the app into the folder...");
        if (!g_drew_working)
            bring_into_view();
    }
    g_drew_working = working;

    page_actions();
    ImVec2 size(10 * ImGui::GetFontSize(), 1.8f * ImGui::GetFrameHeight());
    // A folder alone is enough in retry mode, where the game copy rows are hidden; otherwise both
    // fields must be filled. No state allows a start while the worker runs.
    bool ready = !working && g_folder[0] && (g_retry_update || g_dump[0]);
    ImGui::BeginDisabled(!ready);
    bool go = pcui::play_button(g_retry_update ? "TRY AGAIN" : "INSTALL", size, 26);
    ImGui::EndDisabled();
    ui_target("install.start");
    // Tests ready again, so a start does not depend on how play_button treats the disabled state.
    if (go && ready)
        start_install();
    ImGui::SameLine();
    // The page offers no Quit while the copy runs.
    ImGui::BeginDisabled(working);
    bool quit = ImGui::Button("Quit");
    ImGui::EndDisabled();
    ui_target("Quit");
    if (quit && !working)
        result->leave = true;
    page_end();
    return true;
}

} // namespace app::install_page

// The page's names are its own, not the setup wizard's fields of the same names.
bool app::install_screen_draw(float width, float height, UiResult *result) {
    return install_page::draw(width, height, result);
}
