// The Songs page: the restored and custom song switches, the songs folder, the player's own songs with their tags and
// choices, and, at its end, the Beatbox section (page_songs_beatbox.cpp).
//
//   State        the rows of the last scan and the outcome of the last save
//   Scan, save   the scan off the frame loop (song_scan.h), the save through the song library
//   Page         page_songs
#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "beatbox_file.h"
#include "olvane_settings.h"
#include "pc_folders.h"
#include "pc_ui_model.h"
#include "song_library.h"
#include "song_scan.h"

namespace pcui {

namespace {

// ---- State ------------------------------------------------------------------------------------------------------

std::vector<SongRow> g_song_rows;
// Set by the first scan and never cleared, so opening the page starts one scan by itself and later
// scans come only from the button.
bool g_songs_scanned = false;
// Empty until the first save, and the page draws no status line while it is empty.
std::string g_songs_status;

const ImVec4 k_prompt_colour(1.0f, 0.75f, 0.2f, 1.0f);

// Handed to each scan at its start and passed by pointer with the rows when a scan is taken, so it
// outlives any single scan job.
KnownTags g_known;
// Null means no scan is pending; page_songs picks between the progress line and the song table by
// this pointer.
std::shared_ptr<ScanJob> g_scan; // the scan running, if any

// ---- Scan, save -------------------------------------------------------------------------------------------------

// Starts reading the list and every song's tags; a scan still running is told to stop and its answer is dropped.
void songs_scan() {
    // The flag has to be set before g_scan is overwritten below, since this page has no other
    // pointer to the old job. take_scan looks only at g_scan, so the old job's rows can't reach
    // the list.
    if (g_scan)
        g_scan->stop = true;
    char folders[OLVANE_SETTING_TEXT_MAX] = "";
    olvane_settings_get_text("songs", "folders", folders, sizeof folders, "");
    g_scan = song_scan_start(folder_path(Folder::Data), folders, g_known);
    g_songs_scanned = true;
}

// The finished scan's rows replace the list.
void take_scan() {
    // Asked once a frame without waiting. While the answer is false the job stays in g_scan and is
    // asked again on the next frame.
    if (g_scan && song_scan_take(*g_scan, &g_song_rows, &g_known))
        g_scan.reset();
}

// Writes the whole list, switched-off rows included, in table order; the tags are left out. The
// page calls it only when no scan is pending.
void songs_save() {
    std::string data = folder_path(Folder::Data);
    std::vector<SongEntry> entries;
    entries.reserve(g_song_rows.size());
    for (const SongRow &row : g_song_rows)
        entries.push_back(row.entry);
    // Only a return of 1 counts as saved. After a failure the choices remain in g_song_rows, so
    // the next change tries the full list again.
    bool saved = song_library_save(data.c_str(), entries.data(), static_cast<int>(entries.size())) == 1;
    g_songs_status = saved ? "Saved. The game uses it the next time it starts." : "Could not save the song choices.";
}

// ---- Page parts -------------------------------------------------------------------------------------------------

void folder_buttons() {
    std::string data = folder_path(Folder::Data);
    char folder[SONG_LIBRARY_PATH] = "";
    song_library_folder(data.c_str(), folder, sizeof folder);
    if (ImGui::Button("Open songs folder"))
        open_path(folder);
    ui_target("songs.open_folder");
    ImGui::SameLine();
    if (ImGui::Button("Copy its path"))
        copy_text(folder);
    ui_target("songs.copy_folder");
    ImGui::SameLine();
    bool again = ImGui::Button("Look for songs again");
    ui_target("songs.rescan");
    // True on the page's first draw as well as on a press, so both take the same path.
    if (again || !g_songs_scanned) {
        songs_scan();
        bb_mark_unread();
    }
    // Runs every frame the page is drawn, before page_songs looks at g_scan, so a finished scan's
    // rows show in the same frame.
    take_scan();
}

// The song rows' table; true when a choice changed.
bool song_table(float scale) {
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_Resizable |
                                  ImGuiTableFlags_SizingStretchProp;
    // ImGui returns false when the table is not visible, and EndTable must then not be called.
    if (!ImGui::BeginTable("songs", 4, flags))
        return false;
    ImGui::TableSetupColumn("In game", ImGuiTableColumnFlags_WidthFixed, 70 * scale);
    ImGui::TableSetupColumn("Song");
    ImGui::TableSetupColumn("Artist");
    ImGui::TableSetupColumn("Plays", ImGuiTableColumnFlags_WidthFixed, 190 * scale);
    ImGui::TableHeadersRow();

    // Indexed by the row's mode, 0 or 1, as is mode_targets below; the two arrays must keep the
    // same order.
    static const char *const modes[] = {"Straight", "Interactive (experimental)"};
    static const char *const mode_targets[] = {".straight", ".interactive"};
    bool changed = false;
    // Counts the switched-on rows from the top down, so a row's place in the list decides whether
    // it still has room.
    int on_so_far = 0;
    for (size_t i = 0; i < g_song_rows.size(); ++i) {
        SongRow &row = g_song_rows[i];
        std::string id = row.entry.id;
        // Every row uses the labels "##on" and "##mode"; the row index keeps their ImGui IDs
        // apart. PopID at the end of the row must match it.
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();

        ImGui::TableNextColumn();
        bool on = row.entry.on != 0;
        if (ImGui::Checkbox("##on", &on)) {
            row.entry.on = on ? 1 : 0;
            changed = true;
        }
        ui_target(("songs.on." + id).c_str());

        ImGui::TableNextColumn();
        // Counted after the checkbox, so a click already affects this row and those below it in
        // the same frame.
        if (row.entry.on)
            ++on_so_far;
        // With room for 27, the 28th switched-on row is dimmed; switching off any row above it
        // brings it back. Rows that are off take no room.
        if (row.entry.on && on_so_far > SONG_LIBRARY_ROOM)
            ImGui::TextDisabled("%s (no room)", row.tags.title);
        else
            ImGui::TextUnformatted(row.tags.title);
        std::string tip = std::string(row.entry.path) + "\nAlbum: " + row.tags.album;
        item_tooltip(tip.c_str());

        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.tags.artist);

        ImGui::TableNextColumn();
        // Any nonzero value becomes 1, which keeps the index inside the two-entry arrays.
        int mode = row.entry.interactive ? 1 : 0;
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::BeginCombo("##mode", modes[mode])) {
            for (int m = 0; m < 2; ++m) {
                // Picking the mode already in use is not a change and causes no save.
                if (ImGui::Selectable(modes[m], m == mode) && m != mode) {
                    row.entry.interactive = m;
                    changed = true;
                }
                ui_target(("songs.mode." + id + mode_targets[m]).c_str());
            }
            ImGui::EndCombo();
        }
        ui_target(("songs.mode." + id).c_str());
        ImGui::PopID();
    }
    ImGui::EndTable();
    return changed;
}

} // namespace

// ---- Page -------------------------------------------------------------------------------------------------------

void page_songs(UiMode) {
    float scale = ui_scale();
    ImGui::SeparatorText("Songs");
    settings_group("songs", {"restored", "custom"});
    ImGui::TextWrapped("Your own music plays like the game's soundtrack: in the Beatbox, in the menus with the song "
                       "banner, and in fights. Put MP3, FLAC, Ogg or WAV files in the songs folder (subfolders are "
                       "fine), or add folders below. The first start after adding a song converts it, a few seconds a "
                       "song.");
    // Must come before the g_scan test below: on the first draw it starts the scan, so the page
    // shows progress and not the "no music files" line.
    folder_buttons();
    // songs_scan reads this setting only when a scan starts, so an edited folder list shows in the
    // table after the next scan.
    setting_widget(olvane_settings_find("songs", "folders"));

    ImGui::SeparatorText("Shortcuts");
    ImGui::TextWrapped("Skip to the next song, or play the current one from its start, in the menus and in fights. On "
                       "a pad, hold the right stick in and press the D-pad (the game sees the D-pad press too).");
    settings_group("songs", {"skip_pad", "restart_pad", "skip_key", "restart_key"});

    ImGui::SeparatorText("Your songs");
    ImGui::PushStyleColor(ImGuiCol_Text, k_prompt_colour);
    ImGui::BulletText("Up to 27 of your own songs in the game (next to its own 33).");
    ImGui::BulletText("Up to 35 songs switched on in the Beatbox at once.");
    ImGui::PopStyleColor();
    ImGui::TextWrapped("Interactive (experimental) builds a song on a licensed song's arrangement: in fights it "
                       "switches between the song and filtered versions of it as the fight goes.");

    if (g_scan) {
        // The rows come back whole once every song is read; until then nothing can be chosen or saved.
        int total = g_scan->total, done = g_scan->done;
        // A negative total means the number of songs is not known yet, so no count is shown.
        if (total < 0)
            ImGui::TextDisabled("Reading your songs...");
        else
            ImGui::TextDisabled("Reading your songs... %d of %d", done, total);
    } else if (g_song_rows.empty()) {
        ImGui::TextDisabled("No music files found yet.");
    } else {
        int chosen = 0;
        for (const SongRow &row : g_song_rows)
            chosen += row.entry.on ? 1 : 0;
        // The 27 is written out here and in the bullet above, while the test uses
        // SONG_LIBRARY_ROOM; a change to one needs the other.
        ImGui::Text("%d file(s) found, %d chosen for the game%s", static_cast<int>(g_song_rows.size()), chosen,
                    chosen > SONG_LIBRARY_ROOM ? " (the first 27 are used)" : "");
        if (song_table(scale))
            songs_save();
    }
    if (!g_songs_status.empty())
        ImGui::TextDisabled("%s", g_songs_status.c_str());

    page_beatbox();
}

} // namespace pcui
