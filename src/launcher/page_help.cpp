// Help: repair, the app's folders with open and copy, importing saves from another console, the settings file and
// the reset of every setting, the about lines, uninstall, and the developer diagnostics.
//
//   Save import      the "Import saves" modal under the Saves row
//   Reset            the confirmation of "Reset every setting to default"
//   Diagnostics      page_debug
//   Page             page_maintenance
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

#include "app.h"
#include "mod_jobs.h"
#include "olvane_settings.h"
#include "pc_folders.h"
#include "pc_settings_catalog.h"
#include "pc_ui_model.h"

// The app screens' hook that opens the Uninstall screen from the next frame.
void pc_app_open_uninstall();

namespace pcui {

namespace {

// ---- Save import ------------------------------------------------------------------------------------------------

constexpr size_t k_source_room = 32768;
// ImGui edits a buffer that the caller owns, so the typed or chosen path lives here between
// frames.
char g_save_source[k_source_room] = "";
bool g_save_options = false;
bool g_save_replace = false;

const ImVec4 k_failed_colour(1.0f, 0.5f, 0.45f, 1.0f);

// Runs whenever the Saves row is drawn, also while the modal is closed, so that a path from a
// chooser is picked up first. In the modal the work goes in two steps, check and then import: both
// buttons call save_import_start and differ only in its last argument, and the outcome is read
// back through save_import_view.
void save_import_dialog() {
    std::string taken;
    if (save_import_take(taken)) {
        // One byte is kept for the terminator: with room for 32768, at most 32767 characters are
        // copied.
        size_t n = std::min(taken.size(), k_source_room - 1);
        std::memcpy(g_save_source, taken.data(), n);
        g_save_source[n] = '\0';
        // An earlier result belongs to the earlier source, so it is dropped here, as it is after
        // each edit of the path or of the two options below.
        save_import_clear();
    }

    float scale = ui_scale();
    ImVec2 display = ImGui::GetIO().DisplaySize;
    // The scaled size is capped at the display less 24: at scale 1 a 1280 x 720 display gives 650
    // x 580, a 600 x 500 one gives 576 x 476. It applies only as the modal appears, so a later
    // resize by the player holds.
    ImGui::SetNextWindowSize(ImVec2(std::min(650 * scale, display.x - 24), std::min(580 * scale, display.y - 24)),
                             ImGuiCond_Appearing);
    // A false result means that the modal is not drawn, and EndPopup must then not be called.
    if (!ImGui::BeginPopupModal("Import saves"))
        return;
    // Read once, so that the inputs and the buttons agree on it for the whole frame.
    bool busy = save_import_busy();

    // The negative height leaves 1.4 rows free at the bottom: the content scrolls while Check
    // saves, Import and Close stay in view.
    ImGui::BeginChild("import content", ImVec2(0, -1.4f * ImGui::GetFrameHeightWithSpacing()));
    ImGui::TextUnformatted("Import Xbox or PS2 Story profiles. Original exports are kept.");
    ImGui::BeginDisabled(busy);
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::InputTextWithHint("##save source", "Save file or folder path", g_save_source, k_source_room))
        save_import_clear();
    ui_target("save_import.source");
    // Nothing is returned here. The chosen path arrives through save_import_take at the top of a
    // later call; the argument tells a file (false) from a folder (true).
    if (ImGui::Button("Choose file..."))
        save_import_choose(false);
    ui_target("save_import.file");
    ImGui::SameLine();
    if (ImGui::Button("Choose folder..."))
        save_import_choose(true);
    ui_target("save_import.folder");
    if (ImGui::Checkbox("Include shared unlocks (Options)", &g_save_options))
        save_import_clear();
    item_tooltip("Transfers shared fighter, venue and music unlocks, keeping native preferences and leaderboards. "
                 "Start the game once first. Enable replacement too, since Options already exists.");
    ui_target("save_import.options");
    if (ImGui::Checkbox("Back up and replace matching profiles", &g_save_replace))
        save_import_clear();
    item_tooltip("Existing profiles are kept by default. Replacement first backs up the entire old profile folder.");
    ui_target("save_import.replace");
    ImGui::TextUnformatted("Replacements are backed up in save/import-backup-... folders.");
    ImGui::TextWrapped("Destination: %s", folder_path(Folder::Saves).c_str()); // a long path stays inside the modal
    ImGui::EndDisabled();

    // Fetched after the inputs above, since any of them may have called save_import_clear in this
    // frame.
    const SaveImportView &view = save_import_view();
    if (!view.status.empty()) {
        // The push and the pop test the same flag, which keeps ImGui's colour stack balanced.
        if (view.failed)
            ImGui::PushStyleColor(ImGuiCol_Text, k_failed_colour);
        ImGui::TextWrapped("%s", view.status.c_str());
        if (view.failed)
            ImGui::PopStyleColor();
    }
    if (!view.rows.empty()) {
        const ImGuiTableFlags flags =
            ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp;
        if (ImGui::BeginTable("save preview", 3, flags)) {
            ImGui::TableSetupColumn("Profile", ImGuiTableColumnFlags_WidthStretch, 1.0f);
            ImGui::TableSetupColumn("From", ImGuiTableColumnFlags_WidthStretch, 1.0f);
            ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthStretch, 2.0f);
            ImGui::TableHeadersRow();
            for (const SaveImportRow &row : view.rows) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // Printed through "%s", so a percent sign in a profile name is shown and not read
                // as a format.
                ImGui::TextWrapped("%s", row.name.c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(row.platform.c_str());
                ImGui::TableNextColumn();
                ImGui::TextWrapped("%s", row.action.c_str());
            }
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();

    // Copied after the input field has run, so the empty test and both starts use this frame's
    // text.
    std::string source = g_save_source;
    ImGui::BeginDisabled(busy || source.empty());
    if (ImGui::Button("Check saves"))
        save_import_start(source, g_save_options, g_save_replace, false);
    ImGui::EndDisabled();
    ui_target("save_import.check");
    ImGui::SameLine();
    // Import stays disabled until the view holds a token and a count above zero, so with an empty
    // view the player has to use Check saves first.
    ImGui::BeginDisabled(busy || view.token.empty() || view.count == 0);
    if (ImGui::Button("Import"))
        save_import_start(source, g_save_options, g_save_replace, true);
    ImGui::EndDisabled();
    ui_target("save_import.apply");
    ImGui::SameLine();
    // Close is disabled during a job. The modal is begun without an open flag and so has no close
    // button in its title bar either.
    ImGui::BeginDisabled(busy);
    if (ImGui::Button("Close"))
        ImGui::CloseCurrentPopup();
    ImGui::EndDisabled();
    ui_target("save_import.close");
    ImGui::EndPopup();
}

// ---- Folders ----------------------------------------------------------------------------------------------------

struct FolderRow {
    const char *label;
    Folder folder;
    // Handed to open_path as its second argument. It is set for the settings file, the one row
    // that names a file and not a folder.
    bool reveal;
};

// The position matters: page_maintenance walks the rows by index and treats index 6, the game
// logs, specially. Adding or moving a row means changing the loop's bound and that index too.
const FolderRow k_folder_rows[] = {
    {"Data", Folder::Data, false},
    {"Saves", Folder::Saves, false},
    {"Mods", Folder::Mods, false},
    {"Installation", Folder::Install, false},
    {"Settings file", Folder::Settings, true},
    {"Play logs", Folder::Logs, false},
    {"Game logs", Folder::GameLogs, false},
};

void folder_row(int index, const FolderRow &row) {
    // "Open" and "Copy path" have the same labels in each row; the index on the id stack keeps the
    // buttons apart.
    ImGui::PushID(index);
    ImGui::SeparatorText(row.label);
    if (row.folder == Folder::Saves) {
        ImGui::BeginDisabled(mod_busy());
        if (ImGui::Button("Import saves..."))
            ImGui::OpenPopup("Import saves");
        ImGui::EndDisabled();
        ui_target("save_import.open");
        // Must stay under the same PushID as the OpenPopup above. A popup's id is built from the
        // id stack, so calling this from outside the row would look for a different popup and
        // never show the modal.
        save_import_dialog();
    }
    std::string path = folder_path(row.folder);
    if (path.empty())
        ImGui::TextWrapped("Not available for this run");
    else
        ImGui::TextWrapped("%s", path.c_str());
    // Both clicks are stored and acted on after the two buttons are drawn, so each ui_target
    // directly follows its own button.
    bool open = ImGui::Button("Open");
    ui_target((std::string("Open ") + row.label).c_str());
    ImGui::SameLine();
    bool copy = ImGui::Button("Copy path");
    ui_target((std::string("Copy ") + row.label).c_str());
    if (open)
        open_path(path, row.reveal);
    if (copy)
        copy_text(path);
    ImGui::PopID();
}

// ---- Reset ------------------------------------------------------------------------------------------------------

bool g_reset_confirm = false;

// Called every frame by page_maintenance. The confirmation is driven by g_reset_confirm: the
// page's button sets it, and it stays set until the player chooses Reset, Cancel or the title
// bar's close button.
void reset_everything() {
    const char *title = "Reset every setting?";
    if (!g_reset_confirm)
        return;
    // Opened only when it is not open already; calling OpenPopup on every frame would keep
    // restarting it.
    if (!ImGui::IsPopupOpen(title))
        ImGui::OpenPopup(title);
    ImVec2 display = ImGui::GetIO().DisplaySize;
    // The window sizes itself to its content, so the display less 24 is given as an upper limit.
    // The floor of 1 keeps that limit positive on a tiny display.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0),
                                        ImVec2(std::max(1.0f, display.x - 24), std::max(1.0f, display.y - 24)));
    bool open = true;
    if (!ImGui::BeginPopupModal(title, &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (!open)
            g_reset_confirm = false; // the title bar's close button
        return;
    }
    // An auto-sized window has no width of its own to wrap at, so a wrap position is set: 420 at
    // scale 1, or 240 on a display 320 wide (320 - 80). TextWrapped keeps a wrap position that is
    // already pushed.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(1.0f, std::min(420 * ui_scale(), display.x - 80)));
    ImGui::TextWrapped("Resets graphics, bindings, language, texture selections, cheats, diagnostics and app "
                       "preferences to factory defaults. Does not delete saves or installed mods, and cannot undo "
                       "permanent Story profile edits.");
    ImGui::PopTextWrapPos();
    bool reset = ImGui::Button("Reset");
    ui_target("help.reset_all.confirm");
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel");
    ui_target("help.reset_all.cancel");
    if (reset) {
        // Walks the whole settings table, so a setting added to it later is reset as well; null
        // entries are skipped.
        for (size_t i = 0, n = olvane_settings_count(); i < n; ++i) {
            const OlvaneSetting *s = olvane_settings_at(i);
            if (s)
                olvane_settings_reset_to_default(s->section, s->key);
        }
        // Saved once after the loop, not once per setting.
        ui_save_settings();
    }
    // The flag has to be cleared together with the popup. If it stayed set, the next frame would
    // find the popup closed and open it again.
    if (reset || cancel || !open) {
        g_reset_confirm = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// ---- Diagnostics ------------------------------------------------------------------------------------------------

void page_debug() {
    ImGui::SeparatorText("Developer tools");
    ImGui::SeparatorText("Texture authoring");
    settings_group("textures", {"dump", "dump_limit"});
    ImGui::TextWrapped("Source captures go to hd-work/runtime. Turn capture off when finished.");
    ImGui::SeparatorText("Play-test recorder");
    settings_group("debug", {"record"});
    ImGui::TextWrapped("Keeps logs/sessions/<time>/ for every run: each frame's timing, what the game was doing, the "
                       "sound, and the last seconds of pictures. The mark key, the mark pad buttons (View and the left "
                       "stick click held together, by default) or the button below save a bug bundle of the seconds "
                       "before it; a crash or a hang saves one by itself. Bundles hold the game's own pictures and "
                       "sound: keep them on this computer. Read one with scripts/bug-bundle.py.");
    ImGui::Indent();
    settings_group("debug",
                   {"mark_key", "mark_pad", "record_fps", "record_seconds", "record_audio", "record_game_state",
                    "auto_bundle_hitch_ms", "hang_seconds", "keep_sessions", "record_guest_ram"});
    ImGui::Unindent();
}

} // namespace

// ---- Page -------------------------------------------------------------------------------------------------------

void page_maintenance(UiMode) {
    // When both kinds of logs share one folder, a second row would only repeat the first, so the
    // game logs row is left out.
    bool logs_apart = folder_path(Folder::Logs) != folder_path(Folder::GameLogs);

    ImGui::SeparatorText("Repair game");
    ImGui::TextWrapped("Repair checks this version's files and rebuilds what is missing; Clean Rebuild builds it "
                       "again from nothing. Your saves and settings are kept.");
    if (ImGui::Button("Repair or rebuild..."))
        request_maintenance();
    ui_target("Maintenance");

    for (int i = 0; i < 7; ++i)
        if (i != 6 || logs_apart)
            folder_row(i, k_folder_rows[i]);

    ImGui::SeparatorText("Files");
    // The path may be null, and a null must not reach "%s", hence the empty string below.
    const char *settings = pc_settings_path();
    ImGui::TextWrapped("Settings are saved as you change them in: %s", settings ? settings : "");
    if (ImGui::Button("Show settings file"))
        open_path(folder_path(Folder::Settings), true);
    ui_target("help.show_settings");
    ImGui::SameLine();
    // Only raises the flag; reset_everything, called just below outside any PushID, opens the
    // confirmation in the same frame.
    if (ImGui::Button("Reset every setting to default"))
        g_reset_confirm = true;
    ui_target("help.reset_all");
    reset_everything();

    ImGui::SeparatorText("About");
    ImGui::Text("Vantor: Quillmar - Olvane, version %s", VANTOR_VERSION);
    ImGui::TextDisabled("Dear ImGui %s (MIT)  -  SDL3 (zlib)", IMGUI_VERSION);

    ImGui::SeparatorText("Uninstall");
    ImGui::TextWrapped("Removes the game from this computer, with its Steam shortcut and this app. You choose whether "
                       "its data folder goes too; your saves are copied first.");
    if (ImGui::Button("Uninstall..."))
        pc_app_open_uninstall();
    ui_target("Uninstall");

    // The diagnostics sit under the page, folded away.
    ImGui::Spacing();
    bool diagnostics = ImGui::CollapsingHeader("Developer diagnostics");
    ui_target("help.diagnostics");
    if (diagnostics)
        page_debug();
}

} // namespace pcui
