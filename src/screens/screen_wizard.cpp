// "SET UP YOUR GAME": three steps that choose the player's game copy, the experience and the options and locations,
// then start the install run. Step 0 also finds an installation already in a chosen folder and takes it over. This
// file also holds the Build Tools box the wizard, repair and the update offer show from the check's answer.
//
//   Module state      g_setup_step, g_found, the picker hand-over
//   Pickers           choose, picked (SDL's dialog thread), take_pick
//   Found install     probe_root, adopt_found
//   Build Tools       tools_row
//   The page          path_row, waiting_line, first_run_page
#include "app_screens.h"
#include "log_line.h"

#include "app.h"
#include "free_space.h"
#include "setup_runs.h"

#include <SDL3/SDL_dialog.h>
#include <imgui.h>

#include <cstdio>
#include <mutex>

namespace app {

// ---- Module state -------------------------------------------------------------------------------------------------

int g_setup_step = 0;

namespace {

struct Found {
    std::string root;    // the folder last probed
    std::string version; // the version installed there; empty when none
};

using Field = char[k_field_size];

Found g_found;
std::mutex g_pick_lock;
std::string g_picked;
Field *g_pick_into = nullptr;

// ---- Pickers ------------------------------------------------------------------------------------------------------

// The field's text is where the dialog starts; the answer comes back through `picked` with the field as user data.
void choose(Field &field, bool folder) {
    static const SDL_DialogFileFilter filters[] = {{"Disc images", "iso;xiso"}, {"All files", "*"}};
    const char *start = field[0] ? field : nullptr;
    if (folder)
        SDL_ShowOpenFolderDialog(picked, &field, nullptr, start, false);
    else
        SDL_ShowOpenFileDialog(picked, &field, nullptr, filters, 2, start, false);
}

// ---- Found install ------------------------------------------------------------------------------------------------

void probe_root() {
    if (g_found.root == g_root)
        return;
    g_found.root = g_root;
    g_found.version = g_found.root.empty() ? std::string() : receipt_version(std::filesystem::u8path(g_found.root));
}

void adopt_found() {
    g_form_error.clear();
    unlock_install();
    install().root = std::filesystem::u8path(g_root);
    if (!lock_install()) {
        g_form_error = "The game in this folder is running. Close it, then try again.";
        return;
    }
    std::string why;
    bool loaded = load_install(&why);
    remember_install(install().root);
    app::log_line("APP", "using the installation in %s (v%s) %s", g_root, install().version.c_str(),
                  loaded ? "" : why.c_str());
    if (!loaded) {
        g_form_error = why;
        g_screen = Screen::Maintenance;
    } else if (game_behind(install())) {
        start_update_build();
    } else {
        g_screen = Screen::None;
    }
}

// ---- The page -----------------------------------------------------------------------------------------------------

void path_row(const char *label, const char *id, Field &field, bool image_too) {
    ImGui::TextWrapped("%s", label);
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText("##path", field, k_field_size);
    ui_target(id);
    if (image_too) {
        if (ImGui::Button("Choose disc image"))
            choose(field, false);
        float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        float available = right - ImGui::GetItemRectMax().x - ImGui::GetStyle().ItemSpacing.x;
        if (available - ImGui::CalcTextSize("Choose extracted folder").x > 220)
            ImGui::SameLine();
    }
    if (ImGui::Button(image_too ? "Choose extracted folder" : "Change folder"))
        choose(field, true);
    ImGui::PopID();
}

const char k_checking[] = "Checking space before setup...";
const char k_check_first[] = "Check the location / free-space message above before starting.";

// The line over the buttons keeps its room on every step and in every state of the review: the buttons must not
// move under the pointer when the review answers, or a click meant for the line or the row lands elsewhere.
void waiting_line(const char *text) {
    const float wrap = ImGui::GetContentRegionAvail().x;
    float room = ImGui::CalcTextSize(k_checking, nullptr, false, wrap).y;
    const float other = ImGui::CalcTextSize(k_check_first, nullptr, false, wrap).y;
    if (other > room)
        room = other;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (text)
        ImGui::TextWrapped("%s", text);
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + room + ImGui::GetStyle().ItemSpacing.y));
}

} // namespace

// ---- Pickers: the answer ------------------------------------------------------------------------------------------

// SDL's dialog thread: hold the one answer until the main thread takes it. A cancelled or failed dialog changes
// nothing; a second answer before the next frame replaces the first.
void picked(void *userdata, const char *const *filelist, int) {
    std::lock_guard<std::mutex> hold(g_pick_lock);
    if (!filelist || !filelist[0])
        return;
    g_picked = filelist[0];
    g_pick_into = static_cast<Field *>(userdata);
}

void take_pick() {
    std::lock_guard<std::mutex> hold(g_pick_lock);
    if (!g_pick_into)
        return;
    set_field(*g_pick_into, g_picked);
    g_pick_into = nullptr;
}

// ---- Build Tools --------------------------------------------------------------------------------------------------

void tools_row() {
    if (!g_tools_missing)
        return;
    ImGui::Checkbox("Install Microsoft's C++ Build Tools first (needed to build the game; a few GB from Microsoft, and "
                    "Windows asks for your permission)",
                    &g_install_tools);
    ui_target("setup.tools");
    if (!g_install_tools)
        ImGui::TextDisabled("Without them setup stops before it builds the game.");
}

// ---- The page -----------------------------------------------------------------------------------------------------

void first_run_page(float width, float height, UiResult *result) {
    page_begin(width, height, "SET UP YOUR GAME");
    ImGui::Text("Step %d of 3", g_setup_step + 1);

    probe_root();
    const bool found = !g_found.version.empty();
    const bool older = found && newer(payload_version(), g_found.version);

    if (g_setup_step == 0) {
        ImGui::TextWrapped("Choose your USA Xbox copy of Vantor: Quillmar. Setup builds the PC game locally; your game "
                           "files stay on this computer.");
        path_row("Your game copy", "setup.dump", g_dump, true);
        if (ImGui::CollapsingHeader("Use an existing installation"))
            path_row("Installation folder", "setup.install", g_root, false);
        if (found)
            ImGui::TextWrapped("Found v%s. Your current settings, saves and mods will be kept.",
                               g_found.version.c_str());
        ImGui::TextWrapped(
            "A system file picker opens when choosing files. On Steam Deck you may need Desktop Mode for "
            "this step.");
    } else if (g_setup_step == 1) {
        if (ImGui::RadioButton("Modern - recommended", g_experience == 1))
            g_experience = 1;
        ui_target("setup.modern");
        ImGui::TextWrapped("Widescreen and sharper 2x graphics, with the game's original visual style. Upscaled "
                           "Original Textures and downloadable texture packs are optional.");
        ImGui::Spacing();
        if (ImGui::RadioButton("Original", g_experience == 0))
            g_experience = 0;
        ui_target("setup.original");
        ImGui::TextWrapped("Original 4:3 proportions, 480p rendering and original textures, with console-style "
                           "graphics effects.");
        ImGui::Spacing();
        ImGui::TextWrapped("You can change experience or individual settings later. Both experiences keep the same "
                           "game speed and content.");
    } else {
        ImGui::Text("Experience: %s", g_experience == 1 ? "Modern" : "Original");
        if (g_experience == 1) {
            ImGui::Checkbox("Upscaled Original Textures (optional)", &g_hd);
            ui_target("setup.hd");
            ImGui::TextWrapped("Generates higher-resolution versions of the original textures from your game copy on "
                               "this PC. Adds several minutes and 15 GiB of working space. You can do this later in "
                               "Mods.");
        } else {
            g_hd = false;
        }
        ImGui::TextWrapped("Downloadable texture packs and language mods are available in Mods after setup. No "
                           "optional downloads are started automatically.");
        if (ImGui::CollapsingHeader("Change locations")) {
            path_row("Installation location", "setup.install", g_root, false);
            path_row("Game data and saves location", "setup.data", g_data, false);
        }
        ImGui::TextWrapped("Game: %s\nData and saves: %s", g_root, g_data);
        space_review();
        tools_row();
        ImGui::TextWrapped("Setup may take several minutes. It checks your copy before building; details and progress "
                           "stay visible.");
    }
    if (!g_form_error.empty())
        ImGui::TextWrapped("%s", g_form_error.c_str());

    page_actions();

    const bool pending = space_review_pending();
    const bool valid = space_review_valid();
    const char *waiting = nullptr;
    if (g_setup_step == 2 && !valid)
        waiting = pending ? k_checking : k_check_first;
    waiting_line(waiting);

    const bool next = g_setup_step < 2;
    const bool filled = g_dump[0] && g_root[0] && g_data[0];
    const bool ready = found || (filled && (next || (!pending && valid)));
    const char *label = found && older ? "Update existing game"
                        : found        ? "Use existing game"
                        : next         ? "Continue"
                                       : "Set up game";
    ImGui::BeginDisabled(!ready);
    bool pressed = ImGui::Button(label);
    ImGui::EndDisabled();
    ui_target(found ? "setup.use" : next ? "setup.next" : "setup.start");
    if (pressed) {
        if (found) {
            adopt_found();
        } else if (next) {
            ++g_setup_step;
        } else {
            g_form_error.clear();
            g_apply_experience = true;
            install().root = std::filesystem::u8path(g_root);
            start("install", "SETTING UP YOUR GAME", g_root, g_data, g_dump, g_hd);
        }
    }
    if (g_setup_step >= 1) {
        ImGui::SameLine();
        bool back = ImGui::Button("Back");
        ui_target("setup.back");
        if ((back || back_pressed()) && !pressed)
            --g_setup_step;
    }
    ImGui::SameLine();
    if (ImGui::Button("Quit"))
        result->leave = true;
    ui_target("Quit");
    page_end();
}

} // namespace app
